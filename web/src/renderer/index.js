export { TreemapRenderer } from './TreemapRenderer.js';
export { TreeStore } from './treeStore.js';
export { RuleEngine, normalize, wildcardMatch } from './ruleEngine.js';

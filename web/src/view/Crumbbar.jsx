// The breadcrumb from the scan root to the last expanded folder, and the
// name filter, which reaches the renderer 250 ms after the last input.
import { useEffect, useLayoutEffect, useRef } from 'react';
import { tr } from '../i18n/pageI18n.js';
import { useLatest } from '../../kit/index.js';
import { folderId, nodeIdOf } from '../data/treeStore.js';

export const FILTER_DELAY_MS = 250;
const FILTER_MIN_WIDTH = 180;

// The store's nodes from the root down to the last expanded folder (the root
// alone when that folder is not in the store).
function crumbNodes(renderer) {
  const store = renderer?.store;
  if (!store || store.rootIdx === null) return [];
  const last = store.get(nodeIdOf(renderer.lastExpandedId));
  return last ? [...store.lineage(last.idx)].reverse() : [store.get(store.rootIdx)];
}

function Breadcrumb({ renderer, ops }) {
  const nodes = crumbNodes(renderer);
  return (
    <div id="breadcrumb">
      {nodes.map((node, at) => {
        const id = folderId(node.idx);
        const current = at === nodes.length - 1;
        const onClick = () => {
          if (!current && renderer.expanded.has(id)) ops.collapseFolder(id);
        };
        return [
          at > 0 && (
            <span key={`sep-${id}`} className="crumb-sep">
              ›
            </span>
          ),
          <span key={id} className={current ? 'crumb current' : 'crumb'} onClick={onClick}>
            {node.name}
          </span>,
        ];
      })}
    </div>
  );
}

// Widens the field beyond its 180 px when its placeholder needs more room,
// measured in the field's own font.
function usePlaceholderWidth(placeholder) {
  const ref = useRef(null);
  useLayoutEffect(() => {
    const field = ref.current;
    const ctx = field.ownerDocument.createElement('canvas').getContext('2d');
    if (!ctx) return;
    const style = getComputedStyle(field);
    ctx.font = style.font;
    const frame = ['paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth']
      .map((side) => parseFloat(style[side]) || 0)
      .reduce((sum, width) => sum + width, 0);
    const needed = Math.ceil(ctx.measureText(placeholder).width + frame) + 1;
    field.style.width = `${Math.max(FILTER_MIN_WIDTH, needed)}px`;
  }, [placeholder]);
  return ref;
}

function Filter({ renderer }) {
  const placeholder = tr('filter.placeholder');
  const fieldRef = usePlaceholderWidth(placeholder);
  const timer = useRef(null);
  const target = useLatest(renderer);
  const cancel = () => {
    clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => cancel, []);
  const onInput = (event) => {
    const { value } = event.currentTarget;
    cancel();
    timer.current = setTimeout(() => {
      timer.current = null;
      target.current?.setFilter(value);
    }, FILTER_DELAY_MS);
  };
  const onKeyDown = (event) => {
    if (event.key !== 'Escape') return;
    const field = event.currentTarget;
    field.value = '';
    cancel();
    target.current?.setFilter('');
    field.blur();
  };
  return (
    <input
      ref={fieldRef}
      id="filter"
      placeholder={placeholder}
      spellCheck={false}
      autoComplete="off"
      onInput={onInput}
      onKeyDown={onKeyDown}
    />
  );
}

export function Crumbbar({ renderer, ops }) {
  return (
    <div id="crumbbar">
      <Breadcrumb renderer={renderer} ops={ops} />
      <Filter renderer={renderer} />
    </div>
  );
}

// Compares every field of every row of the page's built-in rule table with the
// native table, as the program given first prints it.
// Usage: node same_builtin_rules.mjs PRINT_PROGRAM PAGE_MODULE
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';

const FIELDS = ['pattern', 'state', 'reason', 'action'];

const [program, pageModule] = process.argv.slice(2);
const native = JSON.parse(execFileSync(program, { encoding: 'utf8' }));
const { BUILTIN_RULES: page } = await import(pathToFileURL(pageModule).href);

const differences = [];
if (native.length !== page.length) {
  differences.push(`the native table has ${native.length} rows, the page's ${page.length}`);
}
for (let row = 0; row < Math.min(native.length, page.length); row += 1) {
  for (const field of FIELDS) {
    const [ours, theirs] = [native[row][field], page[row][field]];
    if (ours !== theirs) {
      differences.push(`row ${row} ${field}: native ${JSON.stringify(ours)}, page ${JSON.stringify(theirs)}`);
    }
  }
}
if (differences.length > 0) {
  console.error(differences.join('\n'));
  process.exit(1);
}
console.log(`${native.length} rows alike in both tables`);

// Builds the page files into dist/ (or the folder given with --out): one
// bundled classic script per page, stylesheets joined from the kit's sources,
// and the HTML pages as written.
import { copyFile, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import * as esbuild from 'esbuild';

const webDir = dirname(fileURLToPath(import.meta.url));
const { values: options } = parseArgs({ options: { out: { type: 'string' } } });
const distDir = options.out ? resolve(options.out) : join(webDir, 'dist');

const SCRIPTS = {
  'main.js': 'src/main.jsx',
  'tray_menu.js': 'src/tray/tray_menu.jsx',
};

const STYLESHEETS = {
  'tokens.css': ['kit/tokens.css'],
  'style.css': ['src/view/style.css', 'src/settings/settings.css'],
  'main.css': ['kit/ui-kit.css'],
  'tray_menu.css': ['kit/tokens.css', 'kit/ui-kit.css'],
};

const PAGES = {
  'index.html': 'src/index.html',
  'tray_menu.html': 'src/tray/tray_menu.html',
};

async function buildScript(output, entry) {
  await esbuild.build({
    entryPoints: [join(webDir, entry)],
    outfile: join(distDir, output),
    bundle: true,
    format: 'iife',
    minify: true,
    jsx: 'automatic',
    target: 'chrome110',
    define: { 'process.env.NODE_ENV': '"production"' },
    logLevel: 'warning',
  });
}

async function buildStylesheet(output, sources) {
  const parts = await Promise.all(sources.map((source) => readFile(join(webDir, source), 'utf8')));
  const { code } = await esbuild.transform(parts.join('\n'), { loader: 'css', minify: true });
  await writeFile(join(distDir, output), code);
}

await rm(distDir, { recursive: true, force: true });
await mkdir(distDir, { recursive: true });
await Promise.all([
  ...Object.entries(SCRIPTS).map(([output, entry]) => buildScript(output, entry)),
  ...Object.entries(STYLESHEETS).map(([output, sources]) => buildStylesheet(output, sources)),
  ...Object.entries(PAGES).map(([output, source]) => copyFile(join(webDir, source), join(distDir, output))),
]);

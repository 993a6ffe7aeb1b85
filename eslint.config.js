// ESLint settings for the calendar page's script (page/script), the browser tests (tests/page, tests/engines), the Node
// tests of its model layer (tests/model), the tools' tests and checks (tests/tools, scripts) and the sign-in suite
// (tests/signin).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import js from '@eslint/js';
import { Linter } from 'eslint';
import globals from 'globals';

const root = path.dirname(fileURLToPath(import.meta.url));
const scriptFolder = 'page/script';

// The page's script files are joined into one classic script, so every top-level name of one file is
// a global of the others. Each file names those it uses in /* global */ comments at its top, which ESLint
// reads (a name used but not named is an error; scripts/check-page-layers.mjs holds the layers to them).
// The browser tests' callbacks run in the page, so they see every top-level name, read from the files.
function topLevelNames(source) {
  const names = new Map();
  const collector = {
    rules: {
      names: {
        create: (context) => ({
          Program(node) {
            for (const variable of context.sourceCode.getScope(node).variables) {
              const kind = variable.defs[0]?.kind ?? variable.defs[0]?.type;
              if (kind) names.set(variable.name, kind === 'var' || kind === 'let' ? 'writable' : 'readonly');
            }
          },
        }),
      },
    },
  };
  const messages = new Linter().verify(source, {
    languageOptions: { ecmaVersion: 'latest', sourceType: 'script' },
    plugins: { collector },
    rules: { 'collector/names': 'error' },
  });
  // A file that does not parse gets its own parse error from the real run; it contributes no names.
  return messages.some((message) => message.fatal) ? new Map() : names;
}

// The files in the order the build joins them (page/script/ORDER), as paths under page/script.
const scriptFiles = readFileSync(path.join(root, scriptFolder, 'ORDER'), 'utf8')
  .split('\n')
  .map((line) => line.trim())
  .filter((line) => line && !line.startsWith('#'));
// The model layer is pure: no DOM, no browser, and only other model modules to lean on. Node loads
// its files with require, so they may also name `module` and `require`.
const modelFolder = 'model/';
const namesByFile = new Map(
  scriptFiles.map((name) => [name, topLevelNames(readFileSync(path.join(root, scriptFolder, name), 'utf8'))]),
);

// What browsers and Node both provide, and so the model may use: console notes, text encoding, and the
// streams that inflate zip entries.
const platformGlobals = Object.fromEntries(
  ['console', 'TextEncoder', 'TextDecoder', 'atob', 'Blob', 'DecompressionStream'].map((name) => [name, 'readonly']),
);

// What the document declares before the script: the data and the export template.
const documentGlobals = { courses: 'readonly', EXPORT_TEMPLATE_B64: 'readonly' };

// Elements with an id are also window properties; tests reach the page's fields that way.
const elementIds = Object.fromEntries(
  [...readFileSync(path.join(root, 'page/calendar.html'), 'utf8').matchAll(/\sid="([A-Za-z_$][\w$]*)"/g)]
    .map(([, id]) => [id, 'readonly']),
);

// The state readable by name (window accessors that names.js defines over the state module), which tests
// may assign where there is a setter, as the page's console may.
const namesFile = 'names.js';
const stateNames = new Map();
if (scriptFiles.includes(namesFile)) {
  const source = readFileSync(path.join(root, scriptFolder, namesFile), 'utf8');
  const start = source.indexOf('Object.defineProperties(window');
  for (const entry of start < 0 ? [] : source.slice(start).split(/\n(?= {4}\w+: \{)/).slice(1)) {
    const [, name] = /^ {4}(\w+): \{/.exec(entry);
    stateNames.set(name, /\bset: /.test(entry) ? 'writable' : 'readonly');
  }
}

const allPageNames = {
  ...Object.fromEntries([...namesByFile.values()].flatMap((names) => [...names])),
  ...Object.fromEntries(stateNames),
};

export default [
  js.configs.recommended,
  {
    files: [`${scriptFolder}/**/*.js`],
    ignores: [`${scriptFolder}/${modelFolder}**`],
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'script',
      globals: { ...globals.browser, ...documentGlobals },
    },
    rules: {
      // Top-level names are the page's interface: the markup and the other files use them.
      'no-unused-vars': ['error', { vars: 'local' }],
      'no-global-assign': 'error',
    },
  },
  {
    files: [`${scriptFolder}/${modelFolder}**/*.js`],
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'script',
      globals: { ...globals.es2021, ...platformGlobals, module: 'writable', require: 'readonly' },
    },
    rules: {
      'no-unused-vars': ['error', { vars: 'local' }],
    },
  },
  {
    // The probe put into pages for engines whose driver cannot watch them.
    files: ['tests/engines/**/*.js'],
    languageOptions: { ecmaVersion: 'latest', sourceType: 'script', globals: globals.browser },
  },
  {
    files: ['tests/page/**/*.mjs', 'tests/engines/**/*.mjs'],
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'module',
      // Callbacks handed to page.evaluate run in the page, beside its script.
      globals: { ...globals.node, ...globals.browser, ...elementIds, ...documentGlobals, ...allPageNames },
    },
  },
  {
    files: ['tests/model/**/*.mjs', 'tests/tools/**/*.mjs', 'tests/signin/**/*.mjs', 'scripts/**/*.mjs'],
    languageOptions: { ecmaVersion: 'latest', sourceType: 'module', globals: { ...globals.node } },
  },
];

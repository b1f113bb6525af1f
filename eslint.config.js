'use strict';
// Lint for every script. The page is ES modules with no globals of its own: a name it
// uses is imported, so an undeclared name is an error. Node programs outside web/ are
// CommonJS.
const js = require('@eslint/js');
const globals = require('globals');

const unused = ['error', { args: 'after-used', argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrors: 'none' }];

module.exports = [
  // host/ is the host's own (its window tests have their own set-up); bench/out/ is output.
  { ignores: ['dist/**', 'build/**', 'node_modules/**', 'host/**', 'bench/out/**', '**/.cache/**'] },
  js.configs.recommended,
  {
    rules: { 'no-unused-vars': unused },
  },
  {
    // Node programs and their tests: CommonJS.
    files: ['**/*.js'],
    languageOptions: { sourceType: 'commonjs', ecmaVersion: 2023, globals: { ...globals.node } },
  },
  {
    // The page: ES modules in the browser.
    files: ['web/**/*.js'],
    languageOptions: { sourceType: 'module', ecmaVersion: 2023, globals: { ...globals.browser } },
    rules: { 'no-var': 'error', 'prefer-const': 'error' },
  },
  {
    // The build and the tests of the page: ES modules in Node; the browser tests also run
    // functions inside the page.
    files: ['web/build.js', 'web/test/**/*.js'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    // Tools written as ES modules, which reach the page's test harness; they run functions
    // inside the page too.
    files: ['tools/**/*.mjs'],
    languageOptions: { sourceType: 'module', ecmaVersion: 2023, globals: { ...globals.node, ...globals.browser } },
  },
  {
    // Benchmarks run functions inside the page too.
    files: ['bench/**/*.js'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];

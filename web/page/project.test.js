// How the page names a project's files and shows their text; which of them
// it checks is the library's rule, tested with it (main_document_test.cc).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { normalisePath, readableText } from './project.js';

const encoder = new TextEncoder();

test('paths are normalised as the checker resolves names', () => {
  const cases = [
    ['a/./b.tex', 'a/b.tex'],
    ['a/c/../b.tex', 'a/b.tex'],
    ['/main/../licensepage.tex', 'licensepage.tex'],
    ['../../x.tex', 'x.tex'],
    ['a//b', 'a/b'],
  ];
  for (const [path, expected] of cases) assert.equal(normalisePath(path), expected, path);
});

test('file text is read as UTF-8 when it is valid, else as ISO 8859-1', () => {
  assert.equal(readableText(encoder.encode('Gödel\n')), 'Gödel\n');
  assert.equal(readableText(Uint8Array.of(0x47, 0xf6, 0x64, 0x65, 0x6c)), 'Gödel');
  assert.equal(readableText(Uint8Array.of(0x85)), '\u0085');
  assert.equal(readableText(Uint8Array.of(0xef, 0xbb, 0xbf, 0x41)), '\ufeffA');
});

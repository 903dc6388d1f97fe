// Which file of a project the page checks, and how it shows file text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { describeFile, normalisePath, rankCandidates, readableText } from './project.js';

const encoder = new TextEncoder();
// The candidates of a project given as texts by path.
const candidates = (files) => rankCandidates(new Map(Object.entries(files)
  .map(([path, text]) => [path, describeFile(path, encoder.encode(text))])));

test('main document candidates, likeliest first', async (t) => {
  const cases = [
    {
      name: 'the one file with \\documentclass',
      files: { 'main.tex': '\\documentclass{article}\n\\input{a}\n', 'a.tex': 'text\n' },
      expected: ['main.tex'],
    },
    {
      name: 'a commented-out \\documentclass does not count',
      files: { 'main.tex': '\\documentclass{book}\n', 'notes.tex': '% \\documentclass{article}\n' },
      expected: ['main.tex'],
    },
    {
      // A stand-alone figure sorts first by name and depth; the chapter's
      // magic comment names the thesis, which has no \documentclass itself.
      name: 'a "% !TEX root" comment wins over stand-alone files',
      files: {
        'a-figure.tex': '\\documentclass{standalone}\n',
        'thesis.tex': '\\input{preamble}\n\\include{Chapter1/chapter1}\n',
        'Chapter1/chapter1.tex': '%!TEX root = ../thesis.tex\n\\chapter{One}\n',
      },
      expected: ['thesis.tex', 'a-figure.tex'],
    },
    {
      // As in a manual whose main file pulls in one file that pulls in the
      // chapters, beside a test copy that pulls in two files directly (and
      // the rest only in a comment), and a chapter that quotes
      // \documentclass in a code example.
      name: 'the file that pulls in the most of the project, directly or not',
      files: {
        'manual.tex': '\\documentclass{ltxdoc}\n\\input{manual.cfg}\n\\input{manual-main.tex}\n',
        'manual-test.tex': '\\documentclass{ltxdoc}\n\\input{manual-preamble}\n\\include{manual-keys}\n' +
          '  % \\input{manual-main}\n',
        'manual-main.tex': '\\input{manual-preamble}\n\\include{manual-keys}\n\\include{manual-pages}\n',
        'manual-preamble.tex': '',
        'manual-keys.tex': '',
        'manual-pages.tex': '\\begin{codeexample}\n\\documentclass{article}\n\\end{codeexample}\n',
      },
      expected: ['manual.tex', 'manual-test.tex', 'manual-pages.tex'],
    },
    {
      // Loose files, as a file picker gives them: the thesis pulls in its
      // chapters by their last part and wins over a stand-alone figure.
      name: 'loose files pulled in by the last part of their names',
      files: {
        'a-figure.tex': '\\documentclass{standalone}\n',
        'thesis.tex': '\\documentclass{book}\n\\include{chapters/one}\n',
        'one.tex': '\\chapter{One}\n',
      },
      expected: ['thesis.tex', 'a-figure.tex'],
    },
    {
      name: 'then the shallower path, then by name',
      files: { 'sub/a.tex': '\\documentclass{article}', 'z.tex': '\\documentclass{article}', 'b.tex': '\\documentclass{article}' },
      expected: ['b.tex', 'z.tex', 'sub/a.tex'],
    },
    {
      name: 'without \\documentclass anywhere, any TeX file',
      files: { 'intro.tex': 'Text.\n', 'figure.png': '' },
      expected: ['intro.tex'],
    },
    {
      name: 'only TeX files are documents',
      files: { 'README.md': '\\documentclass{article}\n', 'paper.tex': '\\documentclass{article}\n' },
      expected: ['paper.tex'],
    },
  ];
  for (const { name, files, expected } of cases)
    await t.test(name, () => assert.deepEqual(candidates(files), expected));
});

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

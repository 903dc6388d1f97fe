// The source text shown round a warning, and the report as people read it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mendAround, reportText, sourceAround } from './records.js';

const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

test('the line round a warning, split at its range', () => {
  const text = bytes('first\r\nSee e.g. the list.\r\nlast\n');
  const at = 11;  // "e.g." after "first\r\nSee "
  assert.deepEqual(sourceAround(text, at, at + 4), { before: 'See ', about: 'e.g.', after: ' the list.' });
  // The start of the file, and a range over a line end, which shows both lines.
  assert.deepEqual(sourceAround(text, 0, 5), { before: '', about: 'first', after: '' });
  assert.deepEqual(sourceAround(text, 5, 10), { before: 'first', about: '\r\nSee', after: ' e.g. the list.' });
  // The end of the file is a point after its last line end.
  assert.deepEqual(sourceAround(text, text.length, text.length), { before: '', about: '', after: '' });
});

test('a long line is clipped on either side', () => {
  const text = bytes(`${'a'.repeat(150)} e.g. ${'b'.repeat(150)}`);
  const { before, about, after } = sourceAround(text, 151, 155);
  assert.equal(about, 'e.g.');
  assert.equal(before, `…${'a'.repeat(99)} `);
  assert.equal(after, ` ${'b'.repeat(99)}…`);
});

test('a mend shown in its line', () => {
  const text = bytes('Figure ~1 shows it.\n');
  assert.deepEqual(mendAround(text, [[6, 8, bytes('~')]]), [
    { kind: 'same', text: 'Figure' }, { kind: 'out', text: ' ~' }, { kind: 'in', text: '~' },
    { kind: 'same', text: '1 shows it.' },
  ]);
});

test('report lines in UTF-8 and in ISO 8859-1 side by side', () => {
  const utf8 = new TextEncoder().encode('"a.tex", line 1: missing `\\ \' after "blå."\n');
  const latin1 = bytes('"b.tex", line 2: missing `\\ \' after "blå."\n');
  const report = new Uint8Array([...utf8, ...latin1]);
  assert.equal(reportText(report),
    '"a.tex", line 1: missing `\\ \' after "blå."\n"b.tex", line 2: missing `\\ \' after "blå."\n');
});

// The checker's answer as the page uses it: the report as text for people,
// the warnings grouped by file, counts per kind, and the source text each
// warning is about.
import { readableText } from './project.js';

// The columns of a row of the answer's table, as web/bindings.cc writes them.
const Column = {
  code: 0, file: 1, line: 2, begin: 3, end: 4,
  messageBegin: 5, messageEnd: 6, partnerFile: 7, partnerLine: 8,
};
const noPartner = 0xffffffff;

// The report for people to read, line by line as readableText reads a file:
// a project may mix UTF-8 files with 8-bit ones.
export function reportText(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch {
    const lines = [];
    let start = 0;
    for (let end = bytes.indexOf(10); end >= 0; start = end + 1, end = bytes.indexOf(10, start))
      lines.push(readableText(bytes.subarray(start, end)));
    lines.push(readableText(bytes.subarray(start)));
    return lines.join('\n');
  }
}

// The row of the other line of the pair that the row at index is half of:
// the check reports a pair's two lines one after the other.
function partnerRow(answer, index) {
  const { table, columns } = answer;
  const at = (row, column) => table[row * columns + column];
  const count = table.length / columns;
  for (const other of [index + 1, index - 1]) {
    if (other < 0 || other >= count) continue;
    if (at(other, Column.file) === at(index, Column.partnerFile) &&
        at(other, Column.line) === at(index, Column.partnerLine) &&
        at(other, Column.partnerFile) === at(index, Column.file) &&
        at(other, Column.partnerLine) === at(index, Column.line)) return other;
  }
  return null;
}

function warningAt(answer, index) {
  const row = answer.table.subarray(index * answer.columns, (index + 1) * answer.columns);
  const partnerFile = row[Column.partnerFile];
  return {
    code: answer.codeNames[row[Column.code]],
    codeIndex: row[Column.code],
    line: row[Column.line],
    begin: row[Column.begin],
    end: row[Column.end],
    message: readableText(answer.report.subarray(row[Column.messageBegin], row[Column.messageEnd])),
    partner: partnerFile === noPartner ? null
      : { file: readableText(answer.files[partnerFile]), line: row[Column.partnerLine],
          row: partnerRow(answer, index) },
  };
}

// The files in the order the report first names them, each with the rows
// of its warnings and their kinds, and how many warnings there are of each
// kind. warning(row) reads one warning whole; a large project has thousands,
// and only those shown are read.
export function readAnswer(answer) {
  const count = answer.table.length / answer.columns;
  const groups = answer.files.map((name, file) => ({
    file, name: readableText(name), text: answer.texts[file], rows: [], codes: [],
  }));
  const counts = new Map();
  for (let row = 0; row < count; ++row) {
    const at = row * answer.columns;
    const code = answer.codeNames[answer.table[at + Column.code]];
    const group = groups[answer.table[at + Column.file]];
    group.rows.push(row);
    group.codes.push(code);
    counts.set(code, (counts.get(code) ?? 0) + 1);
  }
  return { count, groups, counts, warning: (row) => warningAt(answer, row) };
}

// The longest stretch of a line shown on either side of what a warning is
// about, and of the text itself: enough to find the place again.
const contextReach = 100;
const aboutReach = 300;

function clipped(bytes, from, to, keepEnd) {
  if (to - from <= contextReach) return { text: readableText(bytes.subarray(from, to)), clipped: false };
  const [start, stop] = keepEnd ? [to - contextReach, to] : [from, from + contextReach];
  return { text: readableText(bytes.subarray(start, stop)), clipped: true };
}

// The source lines a warning is about, split round the byte range it names:
// { before, about, after }. A range that is a point (the end of a file) is
// about nothing.
export function sourceAround(text, begin, end) {
  // A negative start would count from the end of the text.
  const lineStart = begin === 0 ? 0 : text.lastIndexOf(10, begin - 1) + 1;
  const lastByte = Math.max(begin, end - 1);
  let lineEnd = text.indexOf(10, lastByte);
  if (lineEnd < 0) lineEnd = text.length;
  const before = clipped(text, lineStart, begin, true);
  const after = clipped(text, Math.max(begin, end), lineEnd, false);
  const aboutEnd = Math.min(end, begin + aboutReach);
  return {
    before: (before.clipped ? '…' : '') + before.text,
    about: readableText(text.subarray(begin, aboutEnd)) + (aboutEnd < end ? '…' : ''),
    after: after.text.replace(/\r$/, '') + (after.clipped ? '…' : ''),
  };
}

// A mend's edits shown in their line: the text around them and, for each
// edit, what it takes out and what it puts in, as [{ kind, text }] with kind
// "same", "out" or "in".
export function mendAround(text, edits) {
  const first = edits[0][0];
  const last = edits[edits.length - 1][1];
  const lineStart = first === 0 ? 0 : text.lastIndexOf(10, first - 1) + 1;
  let lineEnd = text.indexOf(10, last);
  if (lineEnd < 0) lineEnd = text.length;
  const parts = [];
  let at = Math.max(lineStart, first - contextReach);
  for (const [begin, end, replacement] of edits) {
    parts.push(['same', text.subarray(at, begin)], ['out', text.subarray(begin, end)], ['in', replacement]);
    at = end;
  }
  parts.push(['same', text.subarray(at, Math.max(at, Math.min(lineEnd, last + contextReach)))]);
  return parts.filter(([, bytes]) => bytes.length > 0)
    .map(([kind, bytes]) => ({ kind, text: readableText(bytes).replace(/\r$/, '') }));
}

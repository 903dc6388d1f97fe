// Shows a check's warnings: one collapsible group per file, in the order the
// report first names the files, each warning with its line, kind, message,
// the source text it is about, the catalogue's explanation, where there is
// one, the mend the checker offers, and the directive comment that silences
// it. A large project has thousands of
// warnings, so a group's warnings are built when it is opened, a batch at a
// time, and their mends and directives are asked for then.
import { marked } from './marked.js';
import { readableText } from './project.js';
import { mendAround, sourceAround } from './records.js';

const batchSize = 100;
// Up to this many warnings in all, every group starts open.
const openAllUpTo = 300;

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function sourceBlock(text, warning) {
  if (text.length === 0 && warning.begin === 0) return null;
  const { before, about, after } = sourceAround(text, warning.begin, warning.end);
  const pre = element('pre', 'source');
  const code = element('code');
  code.append(before, element('mark', '', about), after);
  pre.append(code);
  return pre;
}

// The catalogue's section on the warning's kind, made HTML when first opened.
function explanationBlock(markdown) {
  const details = element('details', 'explanation');
  details.append(element('summary', '', 'What it means and what to do'));
  details.addEventListener('toggle', () => {
    if (details.open && details.childElementCount === 1) {
      const body = element('div', 'catalogue');
      body.innerHTML = marked.parse(markdown);
      details.append(body);
    }
  });
  return details;
}

// A directive comment for the writer to copy into the document, where to
// put it, and a button that copies it. Where the browser keeps the page from
// the clipboard (over plain HTTP), the directive is selected instead.
function directiveToCopy(where, directive) {
  const pre = element('pre', 'source directive');
  const code = element('code', '', directive);
  pre.append(code);
  const copy = element('button', '', 'Copy the directive');
  copy.type = 'button';
  const said = element('span', 'copied');
  said.setAttribute('role', 'status');
  copy.addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(directive);
      said.textContent = ' Copied.';
    } catch {
      getSelection().selectAllChildren(code);
      said.textContent = ' This browser does not let the page copy: the directive is selected for you to copy.';
    }
  });
  return [element('p', '', where), pre, copy, said];
}

function placeText({ above, line }, file) {
  const of = file ? ` of ${file}` : '';
  return above ? `on a line of its own above line ${line}${of}` : `at the end of line ${line}${of}`;
}

// The directives that silence the warning: where it stands (at the end of
// a line, or on a line of its own above it where a comment at the end would
// change what the line says), every warning of its kind in its file, and
// every one in the whole document, from the top of the main document on.
function silenceBlock({ inFile, inDocument, ...here }, main) {
  const details = element('details', 'silence');
  details.append(element('summary', '', 'Silence it in the document'));
  details.append(...directiveToCopy(`Put this ${placeText(here)}:`, here.directive));
  details.append(...directiveToCopy(`For every warning of its kind in this file, put this ${placeText(inFile)}:`,
    inFile.directive));
  details.append(...directiveToCopy(
    `For every warning of its kind in the whole document, put this ${placeText(inDocument, main)}:`,
    inDocument.directive));
  return details;
}

// A removed blank is drawn as a box of its own: struck through, a blank
// would show as nothing at all.
function mendPart({ kind, text }) {
  const tags = { same: 'span', out: 'del', in: 'ins' };
  const blank = kind === 'out' && /^[ \t]+$/.test(text);
  return element(tags[kind], blank ? 'blank' : '', text);
}

// The preview keeps the line whole, as the file has it, and scrolls instead
// of wrapping; scrollToEdit brings its first edit into view.
function mendBlock(text, fix) {
  const block = element('div', 'fix');
  block.append(element('p', 'fix-title', `Quick fix: ${readableText(fix.title)}`));
  const pre = element('pre', 'source mend');
  const code = element('code');
  code.append(...mendAround(text, fix.edits).map(mendPart));
  pre.append(code);
  block.append(pre);
  return block;
}

function scrollToEdit(pre) {
  const edit = pre.querySelector('del, ins');
  const beyond = edit.offsetLeft + edit.offsetWidth - pre.clientWidth;
  if (beyond > 0) pre.scrollLeft = beyond + pre.clientWidth / 3;
}

// The line naming the other half of a pair, a link that shows it.
function partnerLine(partner, warningList) {
  const line = element('div', 'where');
  const link = element('a', '', `pairs with "${partner.file}", line ${partner.line}`);
  link.href = `#warning-${partner.row}`;
  link.addEventListener('click', (event) => {
    event.preventDefault();
    warningList.reveal(partner.row);
  });
  line.append(link);
  return line;
}

function warningItem(group, row, warning, warningList) {
  const item = element('li', 'warning');
  item.id = `warning-${row}`;
  item.tabIndex = -1;
  item.dataset.code = warning.code;
  item.hidden = warningList.hidden.has(warning.code);
  const where = element('div', 'where', `line ${warning.line} · `);
  where.append(element('span', 'kind', warning.code));
  item.append(where, element('p', 'message', warning.message));
  const source = sourceBlock(group.text, warning);
  if (source) item.append(source);
  if (warning.partner) item.append(partnerLine(warning.partner, warningList));
  const markdown = warningList.explanations.get(warning.code);
  if (markdown) item.append(explanationBlock(markdown));
  return item;
}

function visibleCount(group, hidden) {
  return group.codes.reduce((sum, code) => sum + (hidden.has(code) ? 0 : 1), 0);
}

function countText(count) {
  return count === 1 ? '1 warning' : `${count} warnings`;
}

// Builds the next batch of a group's warnings, with a button for the rest,
// and asks for their mends.
function showMore(view, warningList) {
  const { group, answer } = view;
  view.more?.remove();
  const until = Math.min(group.rows.length, view.shown + batchSize);
  const items = [];
  const spots = [];
  for (let i = view.shown; i < until; ++i) {
    const row = group.rows[i];
    const warning = answer.warning(row);
    const item = warningItem(group, row, warning, warningList);
    warningList.items.set(row, { item, group });
    items.push(item);
    spots.push([row, warning.codeIndex, warning.line, warning.begin, warning.end]);
  }
  view.list.append(...items);
  view.shown = until;
  warningList.askForOffers(group.file, spots);
  const left = group.rows.length - until;
  if (left > 0) {
    view.more = element('button', 'more', `Show ${Math.min(left, batchSize)} more of ${left}`);
    view.more.type = 'button';
    view.more.addEventListener('click', () => showMore(view, warningList));
    view.list.after(view.more);
  }
}

// askForOffers(file, [[row, code, line, begin, end]]) is to answer through
// showOffers; explanations maps each kind to the catalogue's Markdown.
export class WarningList {
  constructor(container, askForOffers) {
    this.container = container;
    this.askForOffers = askForOffers;
    this.explanations = new Map();
    this.views = [];
    this.items = new Map();
    this.hidden = new Set();
  }

  // Each mend goes after the source it mends, before the explanation, and
  // the directive that silences the warning last. The previews are scrolled
  // once all are in, so that the page is laid out once.
  showOffers({ fixes, silencings, main }) {
    const previews = [];
    for (const { row, ...fix } of fixes) {
      const shown = this.items.get(row);
      if (!shown) continue;
      const block = mendBlock(shown.group.text, fix);
      shown.item.insertBefore(block, shown.item.querySelector('.explanation'));
      previews.push(block.querySelector('pre'));
    }
    for (const { row, ...silencing } of silencings) this.items.get(row)?.item.append(silenceBlock(silencing, main));
    previews.forEach(scrollToEdit);
  }

  // Opens the group of the warning in row, builds it if it is not yet, and
  // takes the reader there.
  reveal(row) {
    const view = this.views.find(({ group }) => group.rows.includes(row));
    if (!view) return;
    view.details.open = true;
    while (!this.items.has(row)) showMore(view, this);
    const { item } = this.items.get(row);
    item.scrollIntoView({ block: 'center' });
    item.focus({ preventScroll: true });
  }

  // Shows the groups of an answer as readAnswer gives it.
  show(answer) {
    this.items = new Map();
    this.views = answer.groups.filter((group) => group.rows.length > 0)
      .map((group, index) => this.groupView(answer, group, answer.count <= openAllUpTo || index === 0));
    this.container.replaceChildren(...this.views.map((view) => view.details));
  }

  groupView(answer, group, open) {
    const details = element('details', 'file-group');
    const summary = element('summary');
    const count = element('span', 'count');
    summary.append(element('span', 'file', group.name), ' ', count);
    const list = element('ol');
    details.append(summary, list);
    const view = { answer, group, details, list, count, shown: 0, more: null };
    details.addEventListener('toggle', () => {
      if (details.open && view.shown === 0) showMore(view, this);
    });
    this.updateCount(view);
    details.open = open;
    if (open) showMore(view, this);
    return view;
  }

  updateCount(view) {
    const shown = visibleCount(view.group, this.hidden);
    view.count.textContent = `(${countText(shown)})`;
    view.details.hidden = shown === 0;
  }

  setHidden(code, hide) {
    if (hide) this.hidden.add(code);
    else this.hidden.delete(code);
    for (const view of this.views) {
      for (const item of view.list.children) item.hidden = this.hidden.has(item.dataset.code);
      this.updateCount(view);
    }
  }
}

export { countText };

// Shows a check's warnings: one collapsible group per file, in the order the
// report first names the files, each warning with its line, kind, message and
// the source text it is about. A large project has thousands of warnings, so
// a group's warnings are built when it is opened, a batch at a time.
import { sourceAround } from './records.js';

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
  const { before, marked, after } = sourceAround(text, warning.begin, warning.end);
  const pre = element('pre', 'source');
  const code = element('code');
  code.append(before, element('mark', '', marked), after);
  pre.append(code);
  return pre;
}

function warningItem(group, warning, hidden) {
  const item = element('li', 'warning');
  item.dataset.code = warning.code;
  item.hidden = hidden.has(warning.code);
  const where = element('div', 'where', `line ${warning.line} · `);
  where.append(element('span', 'kind', warning.code));
  item.append(where, element('p', 'message', warning.message));
  const source = sourceBlock(group.text, warning);
  if (source) item.append(source);
  if (warning.partner)
    item.append(element('div', 'where', `pairs with "${warning.partner.file}", line ${warning.partner.line}`));
  return item;
}

function visibleCount(group, hidden) {
  return group.codes.reduce((sum, code) => sum + (hidden.has(code) ? 0 : 1), 0);
}

function countText(count) {
  return count === 1 ? '1 warning' : `${count} warnings`;
}

// Builds the next batch of a group's warnings, with a button for the rest.
function showMore(view, hidden) {
  const { group, list, answer } = view;
  view.more?.remove();
  const until = Math.min(group.rows.length, view.shown + batchSize);
  const items = [];
  for (let i = view.shown; i < until; ++i) items.push(warningItem(group, answer.warning(group.rows[i]), hidden));
  list.append(...items);
  view.shown = until;
  const left = group.rows.length - until;
  if (left > 0) {
    view.more = element('button', 'more', `Show ${Math.min(left, batchSize)} more of ${left}`);
    view.more.type = 'button';
    view.more.addEventListener('click', () => showMore(view, hidden));
    list.after(view.more);
  }
}

export class WarningList {
  constructor(container) {
    this.container = container;
    this.views = [];
    this.hidden = new Set();
  }

  // Shows the groups of an answer as readAnswer gives it.
  show(answer) {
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
      if (details.open && view.shown === 0) showMore(view, this.hidden);
    });
    this.updateCount(view);
    details.open = open;
    if (open) showMore(view, this.hidden);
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

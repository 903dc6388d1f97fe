// A project as the page holds it: files by their path inside the upload, and
// which of them is the main document, the one to check.
//
// A main document is a file that says \documentclass, or one that another
// file names in a "% !TEX root = NAME" comment, the way editors mark it.
// Projects often hold several (stand-alone figures, test copies, code
// examples quoted in a manual), so the candidates are ranked by what a
// writer most likely means and the page lets the user pick another.

// Bytes read as ISO 8859-1: each byte the character of its own code point.
function byteString(bytes) {
  const chunk = 0x8000;
  let text = '';
  for (let i = 0; i < bytes.length; i += chunk)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
  return text;
}

// A path with "." and empty parts dropped and ".." taken back, without a
// leading slash; ".." above the top stays at the top, as it does for "/".
export function normalisePath(path) {
  const parts = [];
  for (const part of path.split('/')) {
    if (part === '' || part === '.') continue;
    if (part === '..') parts.pop();
    else parts.push(part);
  }
  return parts.join('/');
}

export function folderOf(path) {
  const slash = path.lastIndexOf('/');
  return slash < 0 ? '' : path.slice(0, slash);
}

export function baseName(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

// The path of a file named name, as the checker run in folder finds it: an
// absolute name from the top of the project, any other from the folder.
export function pathFrom(folder, name) {
  return normalisePath(name.startsWith('/') ? name : folder + '/' + name);
}

// The path a name written in the file at from refers to, trying the name
// and then the name with ".tex", as TeX does, and in a project of loose
// files, which has no folders, the name's last part as the checker does;
// null when the project has none of them.
function resolveFrom(from, name, paths, loose) {
  const joined = pathFrom(folderOf(from), name.trim());
  const names = loose ? [joined, baseName(joined)] : [joined];
  for (const candidate of names.flatMap((path) => [path, path + '.tex']))
    if (paths.has(candidate)) return candidate;
  return null;
}

// Whether the paths are those of loose files, without a folder among them.
export function isLoose(paths) {
  return [...paths].every((path) => !path.includes('/'));
}

const texFile = /\.(tex|ltx)$/i;
const documentClass = /^[^%\n]*\\documentclass\b/m;
const texRoot = /^[ \t]*%[ \t]*!TEX[ \t]+root[ \t]*=[ \t]*(.*?)[ \t\r]*$/im;
const inclusion = /\\(?:input|include)\s*\{([^}]*)\}/g;

// The magic comment is read where editors look for it, at the top.
const rootCommentReach = 4096;

// Only ASCII is searched for here, so a decoder that keeps one character per
// byte and runs natively will do, whatever it makes of the other bytes.
const fastBytes = new TextDecoder('windows-1252');

function isCommentedOut(source, at) {
  for (let i = at - 1; i >= 0 && source[i] !== '\n'; --i)
    if (source[i] === '%' && source[i - 1] !== '\\') return true;
  return false;
}

// What a file says about its place in the project: whether it is a document
// (\documentclass outside a comment), the main document its "% !TEX root"
// names, and the names it pulls in with \input and \include. Null for a
// file that is not TeX.
export function describeFile(path, bytes) {
  if (!texFile.test(path)) return null;
  const source = fastBytes.decode(bytes);
  const includes = [];
  for (const match of source.matchAll(inclusion))
    if (!isCommentedOut(source, match.index)) includes.push(match[1]);
  return {
    isDocument: source.includes('\\documentclass') && documentClass.test(source),
    root: texRoot.exec(source.slice(0, rootCommentReach))?.[1] ?? null,
    includes,
  };
}

// How many project files each file pulls in, directly or through others.
function reachCounts(graph) {
  const counts = new Map();
  for (const start of graph.keys()) {
    const seen = new Set([start]);
    const todo = [start];
    while (todo.length > 0)
      for (const next of graph.get(todo.pop()) ?? [])
        if (!seen.has(next)) { seen.add(next); todo.push(next); }
    counts.set(start, seen.size - 1);
  }
  return counts;
}

// The candidates for the main document, the likeliest first, from the
// descriptions of a project's files by path: the files that "% !TEX root"
// comments name, most named first; then the files that pull in the most of
// the project; then the shallower path, then by name. When no file says it
// is a document (a chapter or a snippet alone), any TeX file may be the one
// meant.
export function rankCandidates(descriptions) {
  const paths = new Set(descriptions.keys());
  const loose = isLoose(paths);
  const isCandidate = new Set();
  const rootVotes = new Map();
  const graph = new Map();
  for (const [path, description] of descriptions) {
    if (!description) continue;
    if (description.isDocument) isCandidate.add(path);
    const target = description.root && resolveFrom(path, description.root, paths, loose);
    if (target) {
      isCandidate.add(target);
      rootVotes.set(target, (rootVotes.get(target) ?? 0) + 1);
    }
    graph.set(path, description.includes.map((name) => resolveFrom(path, name, paths, loose)).filter(Boolean));
  }
  if (isCandidate.size === 0) graph.forEach((_, path) => isCandidate.add(path));
  const reach = reachCounts(graph);
  const depth = (path) => path.split('/').length;
  return [...isCandidate].sort((a, b) =>
    (rootVotes.get(b) ?? 0) - (rootVotes.get(a) ?? 0) ||
    (reach.get(b) ?? 0) - (reach.get(a) ?? 0) ||
    depth(a) - depth(b) ||
    (a < b ? -1 : a > b ? 1 : 0));
}

// The text of a file for people to read: UTF-8 when it is valid UTF-8,
// otherwise ISO 8859-1, the 8-bit text the checker itself assumes.
const utf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
export function readableText(bytes) {
  try {
    return utf8.decode(bytes);
  } catch {
    return byteString(bytes);
  }
}

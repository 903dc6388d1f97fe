// A project as the page holds it: files by their path inside the upload, the
// paths' folders and names, and file text for people to read. Which file is the main
// document is the library's rule (scrutex/main_document.h); the page lets
// the user pick another of the candidates it ranks.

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

// Whether the paths are those of loose files, without a folder among them.
export function isLoose(paths) {
  return [...paths].every((path) => !path.includes('/'));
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

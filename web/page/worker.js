// The page's checking thread: unpacks what the user gave, finds the main
// document and runs the checker's WebAssembly module on the project, so that
// the page stays responsive however large the project is.
//
// Messages in:  { type: 'load', entries: [{ path, bytes }] }, a new project
//               (zip files among the entries are unpacked into it);
//               { type: 'check', main }, the same project with another main
//               document.
// Messages out: { type: 'ready' }, once the module is compiled;
//               { type: 'progress', phase, done, total };
//               { type: 'project', candidates, main, fileCount };
//               { type: 'result', ... } as records.js reads it;
//               { type: 'failed', message }.
import { unzipSync } from './fflate.js';
import createScrutex from './scrutex.js';
import { folderOf, baseName, mainCandidates, normalisePath } from './project.js';

const checker = createScrutex();
let project = new Map();

checker.then(() => postMessage({ type: 'ready' }),
             (error) => postMessage({ type: 'failed', message: String(error) }));

const isZip = (path, bytes) =>
  /\.zip$/i.test(path) && bytes[0] === 0x50 && bytes[1] === 0x4b;

// Every file of the upload under its normalised path; a zip's entries under
// the zip's own folder, so that a zip dropped alone is the project itself.
function unpack(entries) {
  const files = new Map();
  for (const { path, bytes } of entries) {
    const data = new Uint8Array(bytes);
    if (!isZip(path, data)) {
      files.set(normalisePath(path), data);
      continue;
    }
    const inside = unzipSync(data, { filter: (entry) => !entry.name.endsWith('/') });
    for (const [name, content] of Object.entries(inside))
      if (!name.startsWith('__MACOSX/')) files.set(normalisePath(folderOf(path) + '/' + name), content);
  }
  return files;
}

async function check(main) {
  const scrutex = await checker;
  const texBytes = [...project.keys()]
    .filter((path) => /\.(tex|ltx)$/i.test(path))
    .reduce((sum, path) => sum + project.get(path).length, 0);
  const progress = (done) => postMessage({ type: 'progress', phase: 'checking', done, total: texBytes });
  // Names are resolved from the main document's folder, as the command line
  // run there resolves them; every file is held under its absolute path.
  const files = [...project].map(([path, bytes]) => ['/' + path, bytes]);
  const answer = scrutex.checkProject(files, '/' + folderOf(main), baseName(main), progress);
  const buffers = [answer.report, answer.table, answer.message, ...answer.files, ...answer.texts]
    .map((array) => array.buffer);
  postMessage({ type: 'result', main, codeNames: codeNames(scrutex), ...answer }, buffers);
}

let names;
function codeNames(scrutex) {
  names ??= scrutex.codeNames();
  return names;
}

async function load(entries) {
  postMessage({ type: 'progress', phase: 'reading', done: 0, total: entries.length });
  project = unpack(entries);
  const candidates = mainCandidates(project);
  const main = candidates[0] ?? null;
  postMessage({ type: 'project', candidates, main, fileCount: project.size });
  if (main !== null) await check(main);
}

onmessage = async ({ data }) => {
  try {
    if (data.type === 'load') await load(data.entries);
    else if (data.type === 'check') await check(data.main);
  } catch (error) {
    postMessage({ type: 'failed', message: String(error?.message ?? error) });
  }
};

// The page's checking thread: unpacks what the user gave, finds the main
// document and runs the checker's WebAssembly module on the project, so that
// the page stays responsive however large the project is.
//
// Messages in:  { type: 'load', entries: [{ path, file }] }, a new project
//               of Blobs (zip files among them are unpacked into it);
//               { type: 'check', main }, the same project with another main
//               document;
//               { type: 'offers', serial, file, warnings: [[row, code, line,
//               begin, end]] }, the mends of some warnings in one file of the
//               check with that serial number, the last one, and the
//               directives that silence them.
// Messages out: { type: 'ready', codeNames, explanations }, once the module
//               is compiled;
//               { type: 'progress', done, total }, bytes checked so far;
//               { type: 'project', candidates, main, fileCount, phases };
//               { type: 'result', serial, loose, readAs, phases, sentAt,
//               ... } as records.js reads it, serial counting the checks
//               from 1, loose telling whether the project holds no folder,
//               readAs the [name, given file] pairs of loose files read for
//               a name with a folder;
//               { type: 'offers', serial, fixes: [{ row, title, edits }],
//               silencings: [{ row, directive, above, line, inFile,
//               inDocument }], main }, for the warnings asked about that
//               have a mend, and those that a directive comment can
//               silence: on their line, in their file, and in the whole
//               document at the top of main, its main document (inFile and
//               inDocument are { directive, above, line } too);
//               { type: 'failed', message }.
// phases are [name, start, end] of the steps the worker took, and sentAt
// when it sent the result, as performance.timeOrigin + performance.now()
// gives them: a time that means the same in every thread.
import createScrutex from './scrutex.js';
import { baseName, folderOf, isLoose, normalisePath, pathFrom } from './project.js';

const checker = createScrutex();
// The files of the project by path.
let project = new Map();
// The files the last check's warnings name, by their index in its answer,
// and its main document, where a kind is switched off for all of it.
let checkedFiles = [];
let checkedMain = { name: '', text: new Uint8Array() };
let checks = 0;

// Helpers that unpack zips, one per core but for the one this worker uses,
// up to four: more were hardly faster on the largest project of the corpus.
const helperCount = Math.min(4, Math.max(1, (navigator.hardwareConcurrency || 2) - 1));
const helpers = Array.from({ length: helperCount },
  () => new Worker('./unpacker.js', { type: 'module' }));

checker.then(
  (scrutex) => postMessage({ type: 'ready', codeNames: codeNames(scrutex), explanations: scrutex.explanations() }),
  (error) => postMessage({ type: 'failed', message: String(error) }));

// Each zip is a numbered job, so that a helper still busy with a job that
// failed elsewhere cannot answer for the next one.
let unzipJobs = 0;

function unzipShare(helper, job, zip, share) {
  return new Promise((resolve, reject) => {
    helper.onmessage = ({ data }) => {
      if (data.job !== job) return;
      if (data.error) reject(new Error(data.error));
      else resolve(data.files);
    };
    helper.postMessage({ job, zip, share, shares: helpers.length });
  });
}

async function unzip(zip) {
  const job = ++unzipJobs;
  return (await Promise.all(helpers.map((helper, share) => unzipShare(helper, job, zip, share)))).flat();
}

const isZip = (path) => /\.zip$/i.test(path);

async function readFile({ path, file }) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const normalised = normalisePath(path);
  return { path: normalised, bytes };
}

async function readZip({ path, file }) {
  return (await unzip(await file.arrayBuffer())).map(({ name, bytes }) =>
    ({ path: normalisePath(folderOf(path) + '/' + name), bytes }));
}

// Every file of the upload under its normalised path, a zip's entries under
// the zip's own folder, so that a zip dropped alone is the project itself.
// The helpers unpack one zip at a time.
async function unpack(entries) {
  const files = await Promise.all(entries.filter((entry) => !isZip(entry.path)).map(readFile));
  for (const zip of entries.filter((entry) => isZip(entry.path))) files.push(...await readZip(zip));
  project = new Map(files.map(({ path, bytes }) => [path, bytes]));
}

const now = () => performance.timeOrigin + performance.now();

async function check(main) {
  const scrutex = await checker;
  const start = now();
  const texBytes = [...project.keys()]
    .filter((path) => /\.(tex|ltx)$/i.test(path))
    .reduce((sum, path) => sum + project.get(path).length, 0);
  const progress = (done) => postMessage({ type: 'progress', done, total: texBytes });
  // Names are resolved from the main document's folder, as the command line
  // run there resolves them.
  const answer = scrutex.checkProject(rootedFiles(), '/' + folderOf(main), baseName(main), progress);
  // The warnings name each file as the check opened it, from the main
  // document's folder; the page shows lines of their text. Copies travel
  // faster than the project's own arrays would be cloned, and those stay
  // here for the next check.
  // Loose files read for a name with a folder are found under that name.
  const readAs = answer.readAs.map((pair) => pair.map((name) => utf8.decode(name)));
  const givenFor = new Map(readAs.map(([name, given]) => [pathFrom(folderOf(main), name), given]));
  checkedFiles = answer.files.map((name) => {
    const path = pathFrom(folderOf(main), utf8.decode(name));
    return project.get(givenFor.get(path) ?? path) ?? new Uint8Array();
  });
  checkedMain = { name: main, text: project.get(main) ?? new Uint8Array() };
  const texts = checkedFiles.map((text) => text.slice());
  const buffers = [answer.report, answer.table, answer.message, ...answer.files, ...texts]
    .map((array) => array.buffer);
  checks += 1;
  const [copied, checked] = [answer.copiedAt, answer.checkedAt].map((at) => performance.timeOrigin + at);
  const phases = [['scrutex-copy', start, copied], ['scrutex-run', copied, checked],
                  ['scrutex-answer', checked, now()]];
  postMessage({ type: 'result', serial: checks, main, codeNames: codeNames(scrutex), texts, ...answer,
                readAs, loose: isLoose(project.keys()), phases, sentAt: now() }, buffers);
}

const utf8 = new TextDecoder();

let names;
function codeNames(scrutex) {
  names ??= scrutex.codeNames();
  return names;
}

// Each offer with the row of the warning it is for, those with none left out.
function byRow(offers, warnings) {
  return offers.map((offer, i) => offer && { row: warnings[i][0], ...offer }).filter(Boolean);
}

async function sendOffers(serial, file, warnings) {
  if (serial !== checks) return;  // asked about a check that has been replaced
  const scrutex = await checker;
  const spots = warnings.map(([, ...spot]) => spot);
  postMessage({
    type: 'offers',
    serial,
    fixes: byRow(scrutex.quickFixes(checkedFiles[file], spots), warnings),
    silencings: byRow(scrutex.silencings(checkedFiles[file], spots, checkedMain.text), warnings),
    main: checkedMain.name,
  });
}

// Every file under its absolute path, the project's top as the root.
const rootedFiles = () => [...project].map(([path, bytes]) => ['/' + path, bytes]);

// The candidates for the main document by the library's rule, the likeliest
// first; every TeX file when none says it is a document, for the user to
// pick the one meant.
async function load(entries) {
  const start = now();
  await unpack(entries);
  const scrutex = await checker;
  const candidates = scrutex.mainDocuments(rootedFiles()).map((path) => path.slice(1));
  const main = candidates[0] ?? null;
  postMessage({ type: 'project', candidates, main, fileCount: project.size,
                phases: [['scrutex-unpack', start, now()]] });
  if (main !== null) await check(main);
}

onmessage = async ({ data }) => {
  try {
    if (data.type === 'load') await load(data.entries);
    else if (data.type === 'check') await check(data.main);
    else if (data.type === 'offers') await sendOffers(data.serial, data.file, data.warnings);
  } catch (error) {
    postMessage({ type: 'failed', message: String(error?.message ?? error) });
  }
};

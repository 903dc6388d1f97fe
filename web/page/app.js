// The page: takes a project from the file pickers, a drop or the paste box,
// hands it to the checking worker and shows what comes back.
//
// For tests and scripts: #files is the file input, #report-text holds the
// report exactly as the command line prints it, and document.body's
// data-state is "done" once a check has ended. Each check is timed from the
// moment the input arrives to the moment it is shown, as the performance
// measure "scrutex-check", and so are its steps: "scrutex-unpack" (reading
// and unzipping the files given), "scrutex-copy" (into the checker's
// memory), "scrutex-run" (the check itself), "scrutex-answer" (its records
// made ready for the page) and "scrutex-show" (from the worker to the
// warnings shown).
import { readAnswer, reportText } from './records.js';
import { WarningList, countText } from './render.js';

const $ = (id) => document.getElementById(id);
const worker = new Worker('worker.js', { type: 'module' });
let shownSerial = 0;
const warningList = new WarningList($('groups'), (file, warnings) =>
  worker.postMessage({ type: 'offers', serial: shownSerial, file, warnings }));
let downloadUrl = null;
let reportBytes = new Uint8Array();
// The check shown: { main, ok, count, counts, silenced } (counts by kind;
// silenced, the warnings that directive comments silenced).
let shownCheck = null;

function setState(state, status, isError = false) {
  document.body.dataset.state = state;
  if (status !== undefined) $('status').textContent = status;
  $('status').classList.toggle('error', isError);
}

const steps = ['scrutex-check', 'scrutex-unpack', 'scrutex-copy', 'scrutex-run', 'scrutex-answer', 'scrutex-show'];

function check(message) {
  performance.clearMarks('scrutex-start');
  steps.forEach((step) => performance.clearMeasures(step));
  performance.mark('scrutex-start');
  setState('working', 'Reading the project…');
  worker.postMessage(message);
}

// The files are read where they are used, in the worker and its helpers.
function load(files) {
  if (files.length > 0) check({ type: 'load', entries: files });
}

const picked = (input) =>
  [...input.files].map((file) => ({ path: file.webkitRelativePath || file.name, file }));

// The files under a dropped folder, with their paths from the folder down.
async function filesUnder(entry) {
  if (entry.isFile)
    return [{ path: entry.fullPath.replace(/^\//, ''), file: await new Promise((ok, fail) => entry.file(ok, fail)) }];
  const reader = entry.createReader();
  const children = [];
  for (;;) {
    const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
    if (batch.length === 0) break;
    children.push(...batch);
  }
  return (await Promise.all(children.map(filesUnder))).flat();
}

// The worker's steps, on this thread's timeline.
function measureSteps(phases) {
  for (const [name, start, end] of phases)
    performance.measure(name, { start: start - performance.timeOrigin, end: end - performance.timeOrigin });
}

function showProject({ candidates, main, fileCount, phases }) {
  measureSteps(phases);
  const select = $('main');
  select.replaceChildren(...candidates.map((path) => new Option(path, path, false, path === main)));
  $('main-choice').hidden = candidates.length < 2;
  if (main === null) setState('done', `No TeX file among the ${fileCount} files.`, true);
  else setState('working', `Checking ${main}…`);
}

function showProgress({ done, total }) {
  const bar = $('progress');
  bar.hidden = false;
  bar.max = Math.max(total, 1);
  bar.value = Math.min(done, total);
  $('status').textContent = `Checking… ${Math.round((100 * bar.value) / bar.max)} %`;
}

function showKinds(counts) {
  const kinds = [...counts].sort(([a], [b]) => (a < b ? -1 : 1)).map(([code, count]) => {
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = !warningList.hidden.has(code);
    box.addEventListener('change', () => {
      warningList.setHidden(code, !box.checked);
      showCounts();
    });
    const label = document.createElement('label');
    const number = document.createElement('span');
    number.className = 'count';
    number.textContent = ` (${count})`;
    label.append(box, ` ${code}`, number);
    return label;
  });
  $('kind-list').replaceChildren(...kinds);
  $('kinds').hidden = kinds.length === 0;
}

// The report's bytes, made a file for the download link when it is used.
function offerDownload(bytes) {
  reportBytes = bytes;
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
}

function prepareDownload() {
  downloadUrl ??= URL.createObjectURL(new Blob([reportBytes], { type: 'text/plain' }));
  $('download').href = downloadUrl;
}

// The warnings shown and, once a kind is unticked, how many are hidden, and
// how many the document's directives silenced: "16 warnings, 5 hidden,
// 2 silenced by directives".
function shownCountText({ count, counts, silenced }) {
  const hidden = [...warningList.hidden].reduce((sum, code) => sum + (counts.get(code) ?? 0), 0);
  return [countText(count - hidden), hidden > 0 && `${hidden} hidden`,
          silenced > 0 && `${silenced} silenced by directives`].filter(Boolean).join(', ');
}

function showCounts() {
  const counted = shownCountText(shownCheck);
  $('summary').textContent = `${counted} in ${shownCheck.main}.`;
  if (shownCheck.ok) setState('done', `Checked ${shownCheck.main}: ${counted}.`);
}

function code(text) {
  return Object.assign(document.createElement('code'), { textContent: text });
}

// How the page read a project of loose files, as a file picker gives them:
// which names it found by their last part, and, when files are missing,
// how to give them so that they are found.
function showNotes({ loose, readAs }, counts) {
  const notes = [];
  if (readAs.length > 0) {
    const note = document.createElement('p');
    note.append('The files came without their folders: the page read ');
    readAs.forEach(([name, given], i) => note.append(i === 0 ? '' : ', ', code(name), ' as ', code(given)));
    note.append('.');
    notes.push(note);
  }
  if (loose && counts.has('could-not-open')) {
    const note = document.createElement('p');
    note.textContent = 'Some files are missing. The files came without their folders: ' +
      'a folder or a .zip keeps the project\'s layout.';
    notes.push(note);
  }
  $('notes').replaceChildren(...notes);
  $('notes').hidden = notes.length === 0;
}

function showResult(answer) {
  shownSerial = answer.serial;
  const read = readAnswer(answer);
  $('report-text').textContent = reportText(answer.report);
  offerDownload(answer.report);
  showKinds(read.counts);
  showNotes(answer, read.counts);
  warningList.show(read);
  shownCheck = { main: answer.main, ok: answer.ok, count: read.count, counts: read.counts,
                 silenced: answer.silenced };
  $('results').hidden = false;
  $('progress').hidden = true;
  showCounts();
  if (!answer.ok) setState('done', `Scrutex: ${new TextDecoder().decode(answer.message)}`, true);
  measureSteps(answer.phases);
  performance.measure('scrutex-show', { start: answer.sentAt - performance.timeOrigin });
  performance.measure('scrutex-check', 'scrutex-start');
}

worker.onmessage = ({ data }) => {
  if (data.type === 'ready') {
    data.codeNames.forEach((code, i) => warningList.explanations.set(code, data.explanations[i]));
    if (document.body.dataset.state === 'loading') setState('idle', 'Ready: give it a project.');
  } else if (data.type === 'offers') {
    if (data.serial === shownSerial) warningList.showOffers(data);
  } else if (data.type === 'progress') showProgress(data);
  else if (data.type === 'project') showProject(data);
  else if (data.type === 'result') showResult(data);
  else if (data.type === 'failed') setState('done', `The check failed: ${data.message}`, true);
};

$('files').addEventListener('change', (event) => load(picked(event.target)));
$('folder').addEventListener('change', (event) => load(picked(event.target)));
$('main').addEventListener('change', (event) =>
  check({ type: 'check', main: event.target.value }));
$('paste-check').addEventListener('click', () => {
  const path = $('paste-name').value.trim() || 'document.tex';
  load([{ path, file: new Blob([$('paste').value]) }]);
});
// Before the link is followed, by mouse or keyboard.
$('download').addEventListener('click', prepareDownload);
$('copy').addEventListener('click', async () => {
  try {
    await navigator.clipboard.writeText($('report-text').textContent);
    $('status').textContent = 'The report is copied.';
  } catch {
    // Browsers keep the clipboard from pages served over plain HTTP.
    $('status').textContent = 'This browser does not let the page copy; download the report instead.';
  }
});

const dropZone = document.documentElement;
dropZone.addEventListener('dragover', (event) => {
  event.preventDefault();
  $('drop-zone').classList.add('over');
});
dropZone.addEventListener('dragleave', () => $('drop-zone').classList.remove('over'));
dropZone.addEventListener('drop', async (event) => {
  event.preventDefault();
  $('drop-zone').classList.remove('over');
  const entries = [...event.dataTransfer.items].map((item) => item.webkitGetAsEntry()).filter(Boolean);
  load((await Promise.all(entries.map(filesUnder))).flat());
});

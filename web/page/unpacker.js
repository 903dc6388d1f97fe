// A helper of the checking worker: inflates its share of a zip's entries, so
// that several cores unpack a large project at once.
//
// Message in:  { job, zip, share, shares }: the zip's bytes, and which of
//              how many shares this helper takes.
// Message out: { job, files: [{ name, bytes }] } or
//              { job, error }.
import { unzipSync } from './fflate.js';

const wanted = (name) => !name.endsWith('/') && !name.startsWith('__MACOSX/');

// Every helper sees the entries in the same order and deals them out the
// same way, each to the share with the fewest bytes so far.
function shareFilter(share, shares) {
  const loads = new Array(shares).fill(0);
  return (entry) => {
    const lightest = loads.indexOf(Math.min(...loads));
    loads[lightest] += entry.originalSize;
    return lightest === share && wanted(entry.name);
  };
}

onmessage = ({ data: { job, zip, share, shares } }) => {
  try {
    const inflated = unzipSync(new Uint8Array(zip), { filter: shareFilter(share, shares) });
    const files = Object.entries(inflated).map(([name, bytes]) => ({ name, bytes }));
    postMessage({ job, files }, files.map((file) => file.bytes.buffer));
  } catch (error) {
    postMessage({ job, error: String(error?.message ?? error) });
  }
};

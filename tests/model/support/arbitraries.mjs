// fast-check generators of the texts and fields that break naive writers and readers, shared by the
// model's property tests and the browser's round trips.
import fc from 'fast-check';

// Pieces that break naive writers and readers: CSV syntax, formula starts, script-ending text,
// replacement patterns, JavaScript line terminators, characters beyond the BMP and lone surrogates.
export const TRICKY_PIECES = [
  '"', '""', ',', '\r', '\n', '\r\n', '\t', "'", "''", '=', '+', '-', '@', '=SUM(A1)', '+1', '-2', '@x',
  '😀', '🌍', '👩‍🔬', '\u{10FFFF}', '\uD800', '\uDFFF', '\uDBFF', '</script>', '</SCRIPT >', '<!--', '<script>',
  '$&', "$'", '$`', '$$', '$1', '\u2028', '\u2029', '\\', '\\u003c', 'é', '\u00A0', ' ', '\u0000', '\uFEFF',
  '__COURSES_DATA_PLACEHOLDER__', 'const courses = ',
];

const piece = fc.oneof(
  { arbitrary: fc.constantFrom(...TRICKY_PIECES), weight: 3 },
  { arbitrary: fc.string({ unit: 'binary', maxLength: 4 }), weight: 1 },
  { arbitrary: fc.string({ maxLength: 6 }), weight: 1 },
);
export const shortText = fc.array(piece, { maxLength: 6 }).map((pieces) => pieces.join(''));
const longText = fc.array(piece, { minLength: 200, maxLength: 400 }).map((pieces) => pieces.join(''));

// Any text, empty and long ones included.
export const anyText = fc.oneof(
  { arbitrary: shortText, weight: 8 },
  { arbitrary: fc.constant(''), weight: 2 },
  { arbitrary: longText, weight: 1 },
);

export const CLOCK_TIMES = ['08:00AM', '9:30AM', '10:45AM', '12:00PM', '01:15PM', '11:59PM'];
// A clock time, alone or with text around it: the import stores the whole cell when it holds one.
export const timeCell = fc.oneof(
  { arbitrary: fc.constantFrom(...CLOCK_TIMES), weight: 3 },
  { arbitrary: fc.tuple(shortText, fc.constantFrom(...CLOCK_TIMES), shortText).map(([a, time, b]) => `${a}${time}${b}`.trim()), weight: 1 },
);
export const days = fc.constantFrom('M', 'T', 'W', 'R', 'F', 'MW', 'TR', 'MWF', 'MTWRF', 'RM', 'MM');

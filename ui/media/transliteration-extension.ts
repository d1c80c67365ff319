// Letters that the `slugify` package's table lacks or writes otherwise than our file names want:
// Hebrew with its vowel points, Devanagari, the Slovak Ĺ and the Croatian and Vietnamese Đ (which
// the package writes "DJ"). Keys may be several characters long; the longest one wins.

const HEBREW_LETTERS: Record<string, string> = {
  א: '', ב: 'v', ג: 'g', ד: 'd', ה: 'h', ו: 'v', ז: 'z', ח: 'ch', ט: 't', י: 'y', ך: 'kh', כ: 'kh',
  ל: 'l', ם: 'm', מ: 'm', ן: 'n', נ: 'n', ס: 's', ע: '', ף: 'f', פ: 'f', ץ: 'ts', צ: 'ts', ק: 'k',
  ר: 'r', ש: 'sh', ת: 't',
};

// A point that changes the letter it sits on: a dagesh hardens v, kh and f; the dots tell shin from sin.
const HEBREW_MARKED_LETTERS: Record<string, string> = {
  'בּ': 'b', 'כּ': 'k', 'ךּ': 'k', 'פּ': 'p', 'ףּ': 'p', 'שׁ': 'sh', 'שׂ': 's', 'וּ': 'u', 'וֹ': 'o',
};

const HEBREW_VOWELS: Record<string, string> = {
  '\u05B0': 'e', // sheva
  '\u05B1': 'e', // hataf segol
  '\u05B2': 'a', // hataf patah
  '\u05B3': 'o', // hataf qamats
  '\u05B4': 'i', // hiriq
  '\u05B5': 'e', // tsere
  '\u05B6': 'e', // segol
  '\u05B7': 'a', // patah
  '\u05B8': 'a', // qamats
  '\u05B9': 'o', // holam
  '\u05BA': 'o', // holam for vav
  '\u05BB': 'u', // qubuts
  '\u05BC': '', // dagesh on a letter it does not change
  '\u05BD': '', // meteg
  '\u05C1': '', // shin dot
  '\u05C2': '', // sin dot
  '\u05C7': 'o', // qamats qatan
};

// Consonants carry an "a" unless a vowel sign or a virama follows them.
const DEVANAGARI_CONSONANTS: Record<string, string> = {
  क: 'k', ख: 'kh', ग: 'g', घ: 'gh', ङ: 'n', च: 'ch', छ: 'chh', ज: 'j', झ: 'jh', ञ: 'n', ट: 't', ठ: 'th',
  ड: 'd', ढ: 'dh', ण: 'n', त: 't', थ: 'th', द: 'd', ध: 'dh', न: 'n', प: 'p', फ: 'ph', ब: 'b', भ: 'bh',
  म: 'm', य: 'y', र: 'r', ल: 'l', ळ: 'l', व: 'v', श: 'sh', ष: 'sh', स: 's', ह: 'h',
  // With a nukta: the text arrives normalised, and these letters decompose.
  'क़': 'q', 'ख़': 'kh', 'ग़': 'gh', 'ज़': 'z', 'ड़': 'r', 'ढ़': 'rh', 'फ़': 'f', 'य़': 'y',
};

const DEVANAGARI_VOWEL_SIGNS: Record<string, string> = {
  'ा': 'aa', 'ि': 'i', 'ी': 'ii', 'ु': 'u', 'ू': 'uu', 'ृ': 'ri', 'ॄ': 'rii', 'ॅ': 'e', 'े': 'e', 'ै': 'ai',
  'ॉ': 'o', 'ो': 'o', 'ौ': 'au',
};

const DEVANAGARI_VIRAMA = '\u094D';

const DEVANAGARI_OTHERS: Record<string, string> = {
  अ: 'a', आ: 'aa', इ: 'i', ई: 'ii', उ: 'u', ऊ: 'uu', ऋ: 'ri', ॠ: 'rii', ऍ: 'e', ए: 'e', ऐ: 'ai', ऑ: 'o',
  ओ: 'o', औ: 'au', 'ं': 'n', 'ँ': 'n', 'ः': 'h', '़': '', ऽ: '', ॐ: 'om',
  '०': '0', '१': '1', '२': '2', '३': '3', '४': '4', '५': '5', '६': '6', '७': '7', '८': '8', '९': '9',
};

const LATIN: Record<string, string> = { Đ: 'D', đ: 'd', Ĺ: 'L', ĺ: 'l' };

function entries(table: Record<string, string>): [string, string][] {
  return Object.entries(table);
}

function devanagariSequences(): [string, string][] {
  return entries(DEVANAGARI_CONSONANTS).flatMap(([consonant, sound]) => [
    [consonant, `${sound}a`],
    [consonant + DEVANAGARI_VIRAMA, sound],
    ...entries(DEVANAGARI_VOWEL_SIGNS).map(([sign, vowel]): [string, string] => [consonant + sign, sound + vowel]),
  ]);
}

// A marked letter keeps its sound under a vowel point; in normal form the vowel comes first.
function hebrewSequences(): [string, string][] {
  return entries(HEBREW_MARKED_LETTERS).flatMap(([letter, sound]) => [
    [letter, sound],
    ...entries(HEBREW_VOWELS)
      .filter(([, vowel]) => vowel !== '')
      .map(([point, vowel]): [string, string] => [letter + point, sound + vowel]),
  ]);
}

/** The extension table, its keys in the normal form (NFC) that the text is put in first. */
export const TRANSLITERATION_EXTENSION: ReadonlyMap<string, string> = new Map(
  [
    ...entries(HEBREW_LETTERS),
    ...entries(HEBREW_VOWELS),
    ...hebrewSequences(),
    ...entries(DEVANAGARI_OTHERS),
    ...entries(DEVANAGARI_VOWEL_SIGNS),
    ...devanagariSequences(),
    ...entries(LATIN),
  ].map(([key, value]) => [key.normalize(), value]),
);

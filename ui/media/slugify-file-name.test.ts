import { slugifyFileName } from './slugify-file-name';

describe('slugifyFileName', () => {
  it.each([
    // The agreed examples.
    ["L'Église d'Abidjan", 'LEglise_dAbidjan'],
    ['  a  b ', 'a_b'],
    ['a_b', 'a_b'],
    ['Chant 12.mp3', 'Chant_12mp3'],
    ['Le Livre : Titre', 'Le_Livre_Titre'],
    ['Le Livre_Titre', 'Le_Livre_Titre'],
    // Latin letters without a decomposition, as agreed; Đ is D, not the package's DJ.
    ['Ærø Œuvre Straße ẞ Þór Ðóra Đakovo Łódź ıi ǈ ǉ ǋ ǌ Əli ə', 'AEro_OEuvre_Strasse_SS_THor_Dora_Dakovo_Lodz_ii_LJ_lj_NJ_nj_Eli_e'],
    ['Ĺadová ľad Ağaç İzmir Rīga Šiauliai Ąžuolas', 'Ladova_lad_Agac_Izmir_Riga_Siauliai_Azuolas'],
    ['Việt Nam đẹp Ạ', 'Viet_Nam_dep_A'],
    // A decomposed é is put together before the table is read.
    ['Cafe\u0301', 'Cafe'],
    // Letters of other alphabets.
    ['Καλημέρα κόσμε', 'Kalhmera_kosme'],
    ['Привет, мир! Київ', 'Privet_mir_Kiyiv'],
    ['سلام عليكم', 'slam_alykm'],
    ['پدر گچ ژاله', 'pdr_gch_zhalh'],
    ['საქართველო', 'sakartvelo'],
    ['שָׁלוֹם', 'shalom'],
    ['בְּרֵאשִׁית', 'bereshiyt'],
    ['כֶּלֶב שׂר', 'kelev_sr'],
    ['नमस्ते हिन्दी', 'namaste_hindii'],
    ['क़िला', 'qilaa'],
    // Latin letters outside the table go like punctuation.
    ['ĉu ŝi', 'u_i'],
    // Nothing left: the name comes from the text's UTF-8 bytes in Base64, "+", "/" and "=" dropped.
    ['中文', '5Lit5paH'],
    ['☺☺', '4pi64pi6'],
    ['?', 'Pw'],
  ])('%j gives %j', (text, expected) => {
    expect(slugifyFileName(text)).toBe(expected);
  });

  it.each([
    ['Chant Nouveau 12', 'chant-nouveau-12'],
    ['a_b-c', 'ab-c'],
    ['  Ёлка — ДОМ ', 'yolka-dom'],
  ])('with "-" and lower case, %j gives %j', (text, expected) => {
    expect(slugifyFileName(text, { separator: '-', lowercase: true })).toBe(expected);
  });

  it('never leaves a path separator, a dot or a control character in a name', () => {
    const hostile = '../../etc/passwd\u0000\n\\ C:\\Windows <script>';
    expect(slugifyFileName(hostile)).toMatch(/^[A-Za-z0-9_]+$/);
  });
});

// How the drill's address becomes a QR code, for the teachers' page and the server's terminal
// alike: medium error correction (a code still read from a projected or printed copy), and
// around it the quiet zone of four modules that readers need. Takes the library
// (qrcode-generator) as given, since the page and Node load it from different places.

/**
 * The text's QR code: its size in modules, the quiet zone included, and whether a module is
 * dark (any outside the code itself is light).
 * @param {import('./qrcode.js').default} qrcode
 * @param {string} text
 * @returns {{size: number, isDark: (row: number, column: number) => boolean}}
 */
export function qrModules(qrcode, text) {
    const code = qrcode(0, 'M');
    code.addData(text, 'Byte');
    code.make();
    const quiet = 4;
    const modules = code.getModuleCount();
    const inCode = (/** @type {number} */ at) => at >= quiet && at < modules + quiet;
    return {
        size: modules + 2 * quiet,
        isDark: (row, column) => inCode(row) && inCode(column) && code.isDark(row - quiet, column - quiet),
    };
}

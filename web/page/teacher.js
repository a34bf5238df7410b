// The teachers' page: the drill's own address as the teacher's browser sees it (this page
// stands in the drill's folder, so it is right at a site's root and in any folder), drawn as
// a QR code to show the class or to print, and what that address lets pupils' devices do.
import { qrModules } from './qr-modules.js';
import qrcode from './qrcode.js';

/** @param {string} id */
const $ = (id) => /** @type {HTMLElement} */ (document.getElementById(id));

const notes = {
    file: 'このページをファイルとして開いています。Web サーバーから開くと、'
        + '生徒に配るアドレスと QR コードがここに出ます。',
    thisComputer: 'このアドレスは、このパソコンの中だけで使えます。生徒の端末からは開けません。'
        + '学校の Web サーバーに置くか、このパソコンから校内のネットワークに配信してください。',
    http: 'http のアドレスです。生徒の端末では、配信している間、ネットワークにつながっているときだけ'
        + '使えます。端末への保存やホーム画面への追加はできません（https で配信すると、できます）。',
    https: '生徒の端末では、一度開くと、インターネットにつながっていなくても使えます。'
        + 'ホーム画面に追加することもできます。',
};

/** @param {string} host  as a URL names it: a name, an IPv4 address or [an IPv6 address] */
function isThisComputer(host) {
    return host === 'localhost' || host.endsWith('.localhost') || /^127\./.test(host)
        || host === '[::1]';
}

/**
 * Draws the text as a QR code in the picture: dark squares on white.
 * @param {SVGSVGElement} picture
 * @param {string} text
 */
function drawQrCode(picture, text) {
    const { size, isDark } = qrModules(qrcode, text);
    let squares = '';
    for (let row = 0; row < size; ++row) {
        for (let column = 0; column < size; ++column) {
            if (isDark(row, column)) squares += `M${column} ${row}h1v1h-1z`;
        }
    }
    const shape = (/** @type {string} */ name, /** @type {Record<string, string>} */ attributes) => {
        const element = document.createElementNS('http://www.w3.org/2000/svg', name);
        for (const [attribute, value] of Object.entries(attributes)) element.setAttribute(attribute, value);
        return element;
    };
    picture.setAttribute('viewBox', `0 0 ${size} ${size}`);
    picture.setAttribute('shape-rendering', 'crispEdges');
    picture.replaceChildren(
        shape('rect', { width: String(size), height: String(size), fill: '#fff' }),
        shape('path', { d: squares, fill: '#000' }));
}

const address = new URL('./', location.href);
if (address.protocol !== 'http:' && address.protocol !== 'https:') {
    $('addressNote').textContent = notes.file;
} else {
    const link = /** @type {HTMLAnchorElement} */ ($('drillAddress'));
    link.href = address.href;
    link.textContent = address.href;
    if (isThisComputer(address.hostname)) {
        $('addressNote').textContent = notes.thisComputer;
    } else {
        drawQrCode(/** @type {SVGSVGElement} */ (/** @type {unknown} */ ($('qrPicture'))), address.href);
        $('qrCode').hidden = false;
        $('addressNote').textContent = address.protocol === 'https:' ? notes.https : notes.http;
    }
}
document.documentElement.dataset.ready = 'true';

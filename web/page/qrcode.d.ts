// The QR code library, which the build copies beside the page as qrcode.js from the npm
// package qrcode-generator (web/CMakeLists.txt): its own declarations.
import qrcode from 'qrcode-generator';
export default qrcode;

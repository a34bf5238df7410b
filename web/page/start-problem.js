// Says in the window's place why the drill cannot start. A classic script of its own, run
// before the drill's module: when the module or a file it needs fails to load, the module
// never runs, and only the error event on its script element tells.
'use strict';
(() => {
    /** @param {string} id */
    const $ = (id) => /** @type {HTMLElement} */ (document.getElementById(id));
    const reasons = {
        filesFailed: ['ドリルのファイルを読み込めませんでした。ネットワークを確かめて、'
            + 'もう一度読み込んでください。', true],
        noWebAssembly: ['このブラウザーでは WebAssembly が使えないため、ドリルを動かせません。'
            + '新しいブラウザーで開いてください。', false],
    };

    /** @param {keyof typeof reasons} reason */
    function cannotStart(reason) {
        const [why, tryAgain] = reasons[reason];
        $('startProblemText').textContent = /** @type {string} */ (why);
        const retry = $('retryButton');
        retry.hidden = !tryAgain;
        $('startProblem').hidden = false;
        document.documentElement.dataset.failed = 'true';
        if (tryAgain) retry.focus();
    }

    $('retryButton').addEventListener('click', () => window.location.reload());
    $('drillScript').addEventListener('error', () => cannotStart('filesFailed'));
    // The drill's module reports what it finds itself (see drill-page.js).
    document.addEventListener('drillcannotstart', (event) => {
        cannotStart(/** @type {CustomEvent} */ (event).detail);
    });
})();

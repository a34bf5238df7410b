// The floor page's one module: makes its button usable and says when.
const button = document.getElementById('poseButton');
button.addEventListener('click', () => { button.textContent = '出題'; });
button.disabled = false;
button.focus();
performance.mark('drill-ready');

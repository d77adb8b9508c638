// The page around the game: the canvas for its program (racer.js), the loading and notice texts,
// the full-screen button and the service worker that lets the game start offline.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const notice = document.getElementById('notice');
  const fullscreen = document.getElementById('fullscreen');

  // A message the game gives once (storage refused, say): shown for a while, then gone.
  window.racerNotice = function (text) {
    notice.textContent = text;
    notice.hidden = false;
    setTimeout(function () { notice.hidden = true; }, 6000);
  };
  // "running" once the first frame is on its way; "failed" when the game could not start.
  window.racerState = function (state) {
    window.racerGameState = state;
    if (state === 'running') loading.hidden = true;
    if (state === 'failed') loading.textContent = 'The game could not start in this browser.';
  };

  // The browser's own gestures (scrolling, zooming, the context menu) stay off the game.
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  document.addEventListener('touchmove', function (event) { event.preventDefault(); }, { passive: false });

  // The full-screen button shows on the game's menu only, so it never covers a run's buttons.
  const root = document.documentElement;
  if (root.requestFullscreen) {
    setInterval(function () {
      const shown = window.racerGameState === 'running' && window.Module && Module._racer_windows ?
        Module.UTF8ToString(Module._racer_windows()) : '';
      fullscreen.hidden = shown !== 'MainMenu';
    }, 400);
    fullscreen.addEventListener('click', function () {
      if (document.fullscreenElement) document.exitFullscreen();
      else root.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
      canvas.focus();
    });
  }

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (text && loading.hidden === false) loading.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…'; },
  };

  // Offline play: the service worker keeps the game's files (browsers allow it on https and on
  // localhost only).
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function () {});
    });
  }
})();

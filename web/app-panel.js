'use strict';
// The side panel: a card on wide windows and a bottom sheet on narrow ones (the style
// sheet decides), the grab handle of the sheet, the fold button of the card, and the
// floating-button widths the narrow layout needs.
(function () {
  var App = window.LMApp = window.LMApp || {};
  var FOLD_KEY = 'lm.panelFolded';

  function text(key, fallback) {
    return typeof App.t === 'function' ? App.t(key, null, fallback) : fallback;
  }

  App.minimiseSheet = function () {
    var sheet = document.getElementById('sheet');
    if (!sheet) return;
    sheet.classList.add('min');
    sheet.scrollTop = 0;
  };

  // Writes the widths of the peek and share buttons to style variables, so that the
  // narrow landscape layout can keep the buttons apart. A hidden button keeps the last
  // width it had.
  App.measureFloating = function () {
    var root = document.documentElement;
    [['peek', '--peek-w'], ['share', '--share-w']].forEach(function (pair) {
      var el = document.getElementById(pair[0]);
      var w = el ? el.getBoundingClientRect().width : 0;
      if (w > 0) root.style.setProperty(pair[1], Math.ceil(w) + 'px');
    });
  };

  App.setupSheet = function () {
    var sheet = document.getElementById('sheet');
    if (!sheet) return;
    var grab = document.getElementById('grab');
    var fold = document.getElementById('fold');

    if (grab) {
      var toggle = function () {
        if (sheet.classList.contains('min')) sheet.classList.remove('min');
        else App.minimiseSheet();
      };
      grab.addEventListener('click', toggle);
      grab.addEventListener('keydown', function (ev) {
        if (ev.key === 'Enter' || ev.key === ' ') { ev.preventDefault(); toggle(); }
      });
    }

    var folded = false;
    function label() {
      if (!fold) return;
      var words = folded ? text('desktop.showPanel', 'Show the panel') : text('desktop.hidePanel', 'Hide the panel');
      fold.setAttribute('aria-expanded', folded ? 'false' : 'true');
      fold.title = words;
      fold.setAttribute('aria-label', words);
    }
    function setFolded(on) {
      folded = Boolean(on);
      sheet.classList.toggle('fold', folded);
      label();
      try { window.localStorage.setItem(FOLD_KEY, folded ? '1' : '0'); } catch (e) { /* storage refused: the state still holds */ }
    }
    var stored;
    try { stored = window.localStorage.getItem(FOLD_KEY); } catch (e) { stored = null; }
    setFolded(stored === '1');
    if (fold) fold.addEventListener('click', function () { setFolded(!folded); });
    App.setPanelFolded = setFolded;

    window.addEventListener('lm-languagechange', function () {
      label();
      App.measureFloating();
    });
    window.addEventListener('resize', App.measureFloating);
    if (document.fonts && document.fonts.ready) document.fonts.ready.then(App.measureFloating);
    App.measureFloating();
  };
})();

'use strict';
// Texts of the search box, merged into each catalogue under "search2.".
// Each language holds its texts in the order of the key lists below.
(function (root) {
  var SEARCH2_KEYS = [
    "busy", "timeout", "lookupFailed", "onlineTitle", "onlineNote", "clear", "paste", "recent",
    "clearRecent", "didYouMean", "away", "credit", "partial", "resolving", "searching", "noApi",
    "offlineLink", "onlineOff", "readFailed", "shareSpot", "removePin", "dropped"
  ];

  var TEXTS = {
    "en-GB": {
      search2: [
        "Too many look-ups: try again in a minute", // busy
        "The link took too long to look up: try again", // timeout
        "Couldn’t look up the link: check your connection", // lookupFailed
        "Online search", // onlineTitle
        "Search works offline. When enabled, typed text and the map area rounded to about 10 km go to our server for addresses and short map links. Nothing is kept with your name or device.", // onlineNote
        "Clear search", // clear
        "Paste a link, place or coordinates", // paste
        "Recent searches", // recent
        "Clear", // clearRecent
        "Did you mean ", // didYouMean
        "{distance} away", // away
        "Online results: © OpenStreetMap contributors, via Photon", // credit
        "Some search data is unavailable offline", // partial
        "Looking up the link…", // resolving
        "Searching online…", // searching
        "Short map links can’t be looked up here: open the link in your browser instead", // noApi
        "Short links need a connection: try again when you have signal", // offlineLink
        "Online look-ups are turned off", // onlineOff
        "Couldn’t read a place from that link. Open it in its own app, then share the place again.", // readFailed
        "Share this spot: {name}", // shareSpot
        "Remove the pin", // removePin
        "Dropped pin" // dropped
      ]
    },
    "cy": {
      search2: [
        "Gormod o chwiliadau: rhowch gynnig arall arni ymhen munud", // busy
        "Roedd chwilio’r ddolen yn rhy araf: rhowch gynnig arall arni", // timeout
        "Methwyd chwilio’r ddolen: gwiriwch eich cysylltiad", // lookupFailed
        "Chwilio ar-lein", // onlineTitle
        "Mae chwilio’n gweithio all-lein. Pan fydd ymlaen, bydd y testun a deipiwyd ac ardal y map wedi’i thalgrynnu i tua 10 km yn mynd i’n gweinydd ar gyfer cyfeiriadau a dolenni map byr. Does dim yn cael ei gadw gyda’ch enw na’ch dyfais.", // onlineNote
        "Clirio’r chwiliad", // clear
        "Gludo dolen, lle neu gyfesurynnau", // paste
        "Chwiliadau diweddar", // recent
        "Clirio", // clearRecent
        "Oeddech chi’n golygu ", // didYouMean
        "{distance} i ffwrdd", // away
        "Canlyniadau ar-lein: © cyfranwyr OpenStreetMap, drwy Photon", // credit
        "Nid yw rhywfaint o’r data chwilio ar gael all-lein", // partial
        "Wrthi’n chwilio’r ddolen…", // resolving
        "Wrthi’n chwilio ar-lein…", // searching
        "Does dim modd chwilio dolenni map byr yma: agorwch y ddolen yn eich porwr yn lle hynny", // noApi
        "Mae angen cysylltiad ar gyfer dolenni byr: rhowch gynnig arall arni pan fydd gennych signal", // offlineLink
        "Mae chwilio ar-lein wedi’i ddiffodd", // onlineOff
        "Methwyd darllen lle o’r ddolen honno. Agorwch hi yn ei hap ei hun, yna rhannwch y lle eto.", // readFailed
        "Rhannu’r fan hon: {name}", // shareSpot
        "Tynnu’r pin", // removePin
        "Pin wedi’i ollwng" // dropped
      ]
    },
    "fr": {
      search2: [
        "Trop de recherches de liens : réessayez dans une minute", // busy
        "La recherche du lien a pris trop de temps : réessayez", // timeout
        "Impossible de rechercher le lien : vérifiez votre connexion", // lookupFailed
        "Recherche en ligne", // onlineTitle
        "La recherche fonctionne hors ligne. Si vous l’activez, le texte saisi et la zone de carte arrondie à environ 10 km sont envoyés à notre serveur pour les adresses et les liens de carte courts. Rien n’est conservé avec votre nom ou votre appareil.", // onlineNote
        "Effacer la recherche", // clear
        "Coller un lien, un lieu ou des coordonnées", // paste
        "Recherches récentes", // recent
        "Effacer", // clearRecent
        "Vouliez-vous dire ", // didYouMean
        "à {distance}", // away
        "Résultats en ligne : © contributeurs OpenStreetMap, via Photon", // credit
        "Certaines données de recherche ne sont pas disponibles hors ligne", // partial
        "Recherche du lien…", // resolving
        "Recherche en ligne…", // searching
        "Les liens de carte courts ne peuvent pas être résolus ici : ouvrez plutôt le lien dans votre navigateur", // noApi
        "Les liens courts nécessitent une connexion : réessayez quand vous aurez du réseau", // offlineLink
        "Les recherches en ligne sont désactivées", // onlineOff
        "Impossible de lire un lieu dans ce lien. Ouvrez-le dans son appli, puis partagez de nouveau le lieu.", // readFailed
        "Partager cet endroit : {name}", // shareSpot
        "Retirer l’épingle", // removePin
        "Épingle posée" // dropped
      ]
    },
    "de": {
      search2: [
        "Zu viele Abfragen: Versuchen Sie es in einer Minute erneut", // busy
        "Die Abfrage des Links hat zu lange gedauert: Versuchen Sie es erneut", // timeout
        "Der Link konnte nicht abgefragt werden: Prüfen Sie Ihre Verbindung", // lookupFailed
        "Online-Suche", // onlineTitle
        "Die Suche funktioniert offline. Wenn eingeschaltet, gehen der eingegebene Text und der auf etwa 10 km gerundete Kartenausschnitt an unseren Server, um Adressen und kurze Kartenlinks aufzulösen. Nichts wird mit Ihrem Namen oder Gerät gespeichert.", // onlineNote
        "Suche leeren", // clear
        "Link, Ort oder Koordinaten einfügen", // paste
        "Letzte Suchen", // recent
        "Leeren", // clearRecent
        "Meinten Sie ", // didYouMean
        "{distance} entfernt", // away
        "Online-Ergebnisse: © OpenStreetMap-Mitwirkende, über Photon", // credit
        "Einige Suchdaten sind offline nicht verfügbar", // partial
        "Link wird abgefragt…", // resolving
        "Suche online…", // searching
        "Kurze Kartenlinks können hier nicht aufgelöst werden: Öffnen Sie den Link stattdessen im Browser", // noApi
        "Kurze Links brauchen eine Verbindung: Versuchen Sie es erneut, wenn Sie Empfang haben", // offlineLink
        "Online-Abfragen sind ausgeschaltet", // onlineOff
        "Aus diesem Link ließ sich kein Ort lesen. Öffnen Sie ihn in seiner eigenen App und teilen Sie den Ort dann erneut.", // readFailed
        "Diese Stelle teilen: {name}", // shareSpot
        "Pin entfernen", // removePin
        "Gesetzter Pin" // dropped
      ]
    },
    "nl": {
      search2: [
        "Te veel opzoekingen: probeer het over een minuut opnieuw", // busy
        "Het opzoeken van de link duurde te lang: probeer het opnieuw", // timeout
        "De link kon niet worden opgezocht: controleer je verbinding", // lookupFailed
        "Online zoeken", // onlineTitle
        "Zoeken werkt offline. Als dit aanstaat, gaan de getypte tekst en het kaartgebied, afgerond op ongeveer 10 km, naar onze server voor adressen en korte kaartlinks. Er wordt niets bewaard met je naam of apparaat.", // onlineNote
        "Zoekopdracht wissen", // clear
        "Plak een link, plaats of coördinaten", // paste
        "Recente zoekopdrachten", // recent
        "Wissen", // clearRecent
        "Bedoelde je ", // didYouMean
        "{distance} verderop", // away
        "Online resultaten: © OpenStreetMap-bijdragers, via Photon", // credit
        "Sommige zoekgegevens zijn offline niet beschikbaar", // partial
        "Link opzoeken…", // resolving
        "Online zoeken…", // searching
        "Korte kaartlinks kunnen hier niet worden opgezocht: open de link in je browser", // noApi
        "Korte links hebben verbinding nodig: probeer het opnieuw als je bereik hebt", // offlineLink
        "Online opzoeken staat uit", // onlineOff
        "Uit die link kon geen plaats worden gelezen. Open hem in de eigen app en deel de plaats opnieuw.", // readFailed
        "Deze plek delen: {name}", // shareSpot
        "Speld verwijderen", // removePin
        "Geplaatste speld" // dropped
      ]
    },
    "es": {
      search2: [
        "Demasiadas consultas: inténtalo de nuevo en un minuto", // busy
        "La consulta del enlace ha tardado demasiado: inténtalo de nuevo", // timeout
        "No se ha podido consultar el enlace: comprueba tu conexión", // lookupFailed
        "Búsqueda en línea", // onlineTitle
        "La búsqueda funciona sin conexión. Si la activas, el texto escrito y la zona del mapa redondeada a unos 10 km se envían a nuestro servidor para buscar direcciones y enlaces de mapa cortos. No se guarda nada con tu nombre ni tu dispositivo.", // onlineNote
        "Borrar la búsqueda", // clear
        "Pega un enlace, un lugar o unas coordenadas", // paste
        "Búsquedas recientes", // recent
        "Borrar", // clearRecent
        "¿Quisiste decir ", // didYouMean
        "a {distance}", // away
        "Resultados en línea: © colaboradores de OpenStreetMap, mediante Photon", // credit
        "Algunos datos de búsqueda no están disponibles sin conexión", // partial
        "Consultando el enlace…", // resolving
        "Buscando en línea…", // searching
        "Aquí no se pueden consultar enlaces de mapa cortos: abre el enlace en tu navegador", // noApi
        "Los enlaces cortos necesitan conexión: inténtalo de nuevo cuando tengas cobertura", // offlineLink
        "Las consultas en línea están desactivadas", // onlineOff
        "No se ha podido leer un lugar en ese enlace. Ábrelo en su propia app y vuelve a compartir el lugar.", // readFailed
        "Compartir este punto: {name}", // shareSpot
        "Quitar el marcador", // removePin
        "Marcador colocado" // dropped
      ]
    }
  };

  // i18n.js merges the tables into the catalogues, in this order, before it starts.
  (root.LM_I18N_TABLES = root.LM_I18N_TABLES || []).push({
    sections: { search2: SEARCH2_KEYS },
    texts: TEXTS
  });
})(typeof window !== 'undefined' ? window : globalThis);

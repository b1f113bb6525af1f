'use strict';
// Texts of the history pack and the layer packs, merged into each catalogue under "history." and "layers.".
// Each language holds its texts in the order of the key lists below.
(function (root) {
  var HISTORY_KEYS = [
    "name", "compare", "showHistory", "showTerrain", "selected", "note", "confidenceTitle",
    "confidence", "rules"
  ];
  var LAYERS_KEYS = [
    "title", "opacity", "info", "licence", "offline", "online", "loading", "loadError",
    "england", "wales", "britainIreland", "greatBritain", "coveredEurope", "france",
    "switzerland", "germany", "worldwide", "unitedStates", "terrain", "heatName",
    "walesHeatName", "findsName", "hillforts", "roadsGB", "roadsEurope", "historicNote",
    "findsNote", "possible", "confirmed", "interpretation", "record", "confidence", "notStated",
    "sourceLink", "snapshot", "year", "creditsTitle", "low", "high", "legend"
  ];

  // The imprint word stands alone on the history badge, so it is kept apart from the sentences.
  var IMPRINT = {
    "en-GB": "Imprint",
    "cy": "Argraffnod",
    "fr": "Impression",
    "de": "Druckvermerk",
    "nl": "Drukgang",
    "es": "Impresión"
  };

  var TEXTS = {
    "en-GB": {
      history: [
        "Berlin–Hancock historical topo · 1944", // name
        "Compare history / terrain", // compare
        "Show history", // showHistory
        "Show terrain", // showTerrain
        "Selected offline layers", // selected
        "1944 editions; Berlin imprint 1958 / Hancock imprint 1956; 1:24,000. Berlin NY / Hancock MA only. Scan sampling 2.032 m; ground accuracy unknown. Historical context, not access or detecting permission.", // note
        "Local source confidence · US terrain", // confidenceTitle
        "The US terrain source’s product, resolution, survey date and edition have not been verified. Blank tiles do not prove that no survey exists.", // confidence
        "US land rules: check the owner or managing agency and federal, state, tribal and local rules. No US protected-site warnings: a blank map is not legal clearance. Leave archaeological sites, burials and remains undisturbed. Bring an offline backup." // rules
      ],
      layers: [
        "Layer packs", // title
        "Opacity", // opacity
        "Layer info", // info
        "Licence", // licence
        "Available offline", // offline
        "Connection needed; offline downloads disabled", // online
        "Loading layer…", // loading
        "Layer could not load. Turn it off and on to try again.", // loadError
        "England", // england
        "Wales", // wales
        "Britain and Ireland", // britainIreland
        "Great Britain", // greatBritain
        "Covered Europe", // coveredEurope
        "France", // france
        "Switzerland", // switzerland
        "Germany", // germany
        "Worldwide", // worldwide
        "United States", // unitedStates
        "terrain", // terrain
        "Recorded heritage density · England designations", // heatName
        "Recorded heritage density · Wales recorded sites", // walesHeatName
        "My finds density", // findsName
        "Hillforts", // hillforts
        "Roman roads · Great Britain", // roadsGB
        "Roman roads · covered Europe", // roadsEurope
        "Historic cartography may be incomplete or misaligned. It does not establish access or permission. Online display only; no offline downloads.", // historicNote
        "Only your own saved finds and sites, processed on this device. Nothing is uploaded.", // findsNote
        "Possible hillfort", // possible
        "Confirmed hillfort interpretation", // confirmed
        "Source interpretation", // interpretation
        "Open source record", // record
        "Source certainty / confidence", // confidence
        "Not stated by source", // notStated
        "Official source", // sourceLink
        "Snapshot", // snapshot
        "Map year", // year
        "Recorded heritage and historic layer packs", // creditsTitle
        "Lower", // low
        "Higher", // high
        "Relative density within this source only" // legend
      ]
    },
    "cy": {
      history: [
        "Map topo hanesyddol Berlin–Hancock · 1944", // name
        "Cymharu hanes / tir", // compare
        "Dangos hanes", // showHistory
        "Dangos tir", // showTerrain
        "Haenau all-lein a ddewiswyd", // selected
        "Argraffiadau 1944; argraffnod Berlin 1958 / argraffnod Hancock 1956; 1:24,000. Berlin NY / Hancock MA yn unig. Samplu sgan 2.032 m; cywirdeb ar y tir yn anhysbys. Cyd-destun hanesyddol, nid caniatâd mynediad na datgelu.", // note
        "Hyder yn y ffynhonnell leol · tir UDA", // confidenceTitle
        "Nid yw cynnyrch, cydraniad, dyddiad arolwg ac argraffiad ffynhonnell tir UDA wedi’u gwirio. Nid yw teils gwag yn profi nad oes arolwg.", // confidence
        "Rheolau tir UDA: gwiriwch gyda’r perchennog neu’r asiantaeth reoli a’r rheolau ffederal, taleithiol, llwythol a lleol. Dim rhybuddion safleoedd gwarchodedig yn UDA: nid yw map gwag yn ganiatâd cyfreithiol. Gadewch safleoedd archaeolegol, claddedigaethau a gweddillion heb darfu arnynt. Ewch â chopi wrth gefn all-lein." // rules
      ],
      layers: [
        "Pecynnau haenau", // title
        "Didreiddedd", // opacity
        "Gwybodaeth am yr haen", // info
        "Trwydded", // licence
        "Ar gael all-lein", // offline
        "Angen cysylltiad; dim llwytho i lawr all-lein", // online
        "Wrthi’n llwytho’r haen…", // loading
        "Methodd yr haen lwytho. Trowch hi i ffwrdd ac ymlaen i geisio eto.", // loadError
        "Lloegr", // england
        "Cymru", // wales
        "Prydain ac Iwerddon", // britainIreland
        "Prydain Fawr", // greatBritain
        "Ewrop a gwmpesir", // coveredEurope
        "Ffrainc", // france
        "Y Swistir", // switzerland
        "Yr Almaen", // germany
        "Ledled y byd", // worldwide
        "Unol Daleithiau", // unitedStates
        "tir", // terrain
        "Dwysedd treftadaeth gofnodedig · dynodiadau Lloegr", // heatName
        "Dwysedd treftadaeth gofnodedig · safleoedd cofnodedig Cymru", // walesHeatName
        "Dwysedd fy nghanfyddiadau", // findsName
        "Bryngaerau", // hillforts
        "Ffyrdd Rhufeinig · Prydain Fawr", // roadsGB
        "Ffyrdd Rhufeinig · Ewrop a gwmpesir", // roadsEurope
        "Gall cartograffeg hanesyddol fod yn anghyflawn neu wedi’i halinio’n wael. Nid yw’n rhoi hawl mynediad na chaniatâd. Dangos ar-lein yn unig; dim llwytho i lawr all-lein.", // historicNote
        "Dim ond eich canfyddiadau a’ch safleoedd chi sydd wedi’u cadw, wedi’u prosesu ar y ddyfais hon. Does dim yn cael ei lwytho i fyny.", // findsNote
        "Bryngaer bosibl", // possible
        "Dehongliad bryngaer wedi’i gadarnhau", // confirmed
        "Dehongliad y ffynhonnell", // interpretation
        "Agor cofnod y ffynhonnell", // record
        "Sicrwydd / hyder y ffynhonnell", // confidence
        "Heb ei nodi gan y ffynhonnell", // notStated
        "Ffynhonnell swyddogol", // sourceLink
        "Ciplun", // snapshot
        "Blwyddyn y map", // year
        "Pecynnau haenau treftadaeth gofnodedig a hanesyddol", // creditsTitle
        "Is", // low
        "Uwch", // high
        "Dwysedd cymharol o fewn y ffynhonnell hon yn unig" // legend
      ]
    },
    "fr": {
      history: [
        "Carte topographique historique Berlin–Hancock · 1944", // name
        "Comparer histoire / terrain", // compare
        "Afficher l’histoire", // showHistory
        "Afficher le terrain", // showTerrain
        "Couches hors ligne sélectionnées", // selected
        "Éditions de 1944 ; impression Berlin 1958 / Hancock 1956 ; 1:24 000. Berlin NY / Hancock MA seulement. Échantillonnage du scan 2,032 m ; précision au sol inconnue. Contexte historique, ne vaut pas autorisation d’accès ni de détection.", // note
        "Fiabilité de la source locale · terrain américain", // confidenceTitle
        "Le produit, la résolution, la date de levé et l’édition de la source de terrain américaine n’ont pas été vérifiés. Des tuiles vides ne prouvent pas l’absence de levé.", // confidence
        "Règles foncières américaines : renseignez-vous auprès du propriétaire ou de l’organisme gestionnaire et sur les règles fédérales, d’État, tribales et locales. Pas d’alertes de sites protégés aux États-Unis : une carte vide ne vaut pas autorisation légale. Ne touchez pas aux sites archéologiques, sépultures et restes. Emportez une copie hors ligne." // rules
      ],
      layers: [
        "Packs de couches", // title
        "Opacité", // opacity
        "Infos sur la couche", // info
        "Licence", // licence
        "Disponible hors ligne", // offline
        "Connexion nécessaire ; pas de téléchargement hors ligne", // online
        "Chargement de la couche…", // loading
        "La couche n’a pas pu se charger. Désactivez-la puis réactivez-la pour réessayer.", // loadError
        "Angleterre", // england
        "Pays de Galles", // wales
        "Grande-Bretagne et Irlande", // britainIreland
        "Grande-Bretagne", // greatBritain
        "Europe couverte", // coveredEurope
        "France", // france
        "Suisse", // switzerland
        "Allemagne", // germany
        "Monde entier", // worldwide
        "États-Unis", // unitedStates
        "terrain", // terrain
        "Densité du patrimoine recensé · protections en Angleterre", // heatName
        "Densité du patrimoine recensé · sites recensés au pays de Galles", // walesHeatName
        "Densité de mes trouvailles", // findsName
        "Enceintes de hauteur", // hillforts
        "Voies romaines · Grande-Bretagne", // roadsGB
        "Voies romaines · Europe couverte", // roadsEurope
        "La cartographie historique peut être incomplète ou mal calée. Elle n’établit ni droit d’accès ni autorisation. Affichage en ligne seulement ; pas de téléchargement hors ligne.", // historicNote
        "Uniquement vos propres trouvailles et sites enregistrés, traités sur cet appareil. Rien n’est envoyé.", // findsNote
        "Enceinte possible", // possible
        "Interprétation d’enceinte confirmée", // confirmed
        "Interprétation de la source", // interpretation
        "Ouvrir la fiche source", // record
        "Certitude / fiabilité de la source", // confidence
        "Non précisé par la source", // notStated
        "Source officielle", // sourceLink
        "Instantané", // snapshot
        "Année de la carte", // year
        "Packs de couches du patrimoine recensé et historiques", // creditsTitle
        "Plus faible", // low
        "Plus forte", // high
        "Densité relative au sein de cette seule source" // legend
      ]
    },
    "de": {
      history: [
        "Historische topografische Karte Berlin–Hancock · 1944", // name
        "Geschichte / Gelände vergleichen", // compare
        "Geschichte zeigen", // showHistory
        "Gelände zeigen", // showTerrain
        "Ausgewählte Offline-Ebenen", // selected
        "Ausgaben von 1944; Druckvermerk Berlin 1958 / Hancock 1956; 1:24.000. Nur Berlin NY / Hancock MA. Scanauflösung 2,032 m; Lagegenauigkeit unbekannt. Historischer Kontext, keine Zutritts- oder Sondelerlaubnis.", // note
        "Verlässlichkeit der lokalen Quelle · US-Gelände", // confidenceTitle
        "Produkt, Auflösung, Befliegungsdatum und Ausgabe der US-Geländequelle sind nicht geprüft. Leere Kacheln beweisen nicht, dass keine Befliegung existiert.", // confidence
        "US-Landrecht: Klären Sie es mit dem Eigentümer oder der verwaltenden Behörde und prüfen Sie Bundes-, Staats-, Stammes- und örtliche Regeln. Keine Schutzgebietswarnungen in den USA: Eine leere Karte ist keine rechtliche Freigabe. Lassen Sie archäologische Stätten, Bestattungen und Überreste unberührt. Nehmen Sie eine Offline-Sicherung mit." // rules
      ],
      layers: [
        "Ebenenpakete", // title
        "Deckkraft", // opacity
        "Ebeneninfo", // info
        "Lizenz", // licence
        "Offline verfügbar", // offline
        "Verbindung nötig; keine Offline-Downloads", // online
        "Ebene wird geladen…", // loading
        "Die Ebene konnte nicht geladen werden. Schalten Sie sie aus und wieder ein, um es erneut zu versuchen.", // loadError
        "England", // england
        "Wales", // wales
        "Großbritannien und Irland", // britainIreland
        "Großbritannien", // greatBritain
        "Abgedecktes Europa", // coveredEurope
        "Frankreich", // france
        "Schweiz", // switzerland
        "Deutschland", // germany
        "Weltweit", // worldwide
        "Vereinigte Staaten", // unitedStates
        "Gelände", // terrain
        "Dichte erfasster Denkmäler · Unterschutzstellungen in England", // heatName
        "Dichte erfasster Denkmäler · erfasste Stätten in Wales", // walesHeatName
        "Dichte meiner Funde", // findsName
        "Wallburgen", // hillforts
        "Römerstraßen · Großbritannien", // roadsGB
        "Römerstraßen · abgedecktes Europa", // roadsEurope
        "Historische Karten können unvollständig oder verschoben sein. Sie begründen weder Zutritt noch Erlaubnis. Nur online angezeigt; keine Offline-Downloads.", // historicNote
        "Nur Ihre eigenen gespeicherten Funde und Fundstellen, auf diesem Gerät verarbeitet. Nichts wird hochgeladen.", // findsNote
        "Mögliche Wallburg", // possible
        "Bestätigte Deutung als Wallburg", // confirmed
        "Deutung der Quelle", // interpretation
        "Quelleneintrag öffnen", // record
        "Sicherheit / Verlässlichkeit der Quelle", // confidence
        "Von der Quelle nicht angegeben", // notStated
        "Amtliche Quelle", // sourceLink
        "Stand", // snapshot
        "Kartenjahr", // year
        "Ebenenpakete zu erfassten Denkmälern und historischen Karten", // creditsTitle
        "Niedriger", // low
        "Höher", // high
        "Relative Dichte nur innerhalb dieser Quelle" // legend
      ]
    },
    "nl": {
      history: [
        "Historische topografische kaart Berlin–Hancock · 1944", // name
        "Geschiedenis / terrein vergelijken", // compare
        "Geschiedenis tonen", // showHistory
        "Terrein tonen", // showTerrain
        "Gekozen offline lagen", // selected
        "Edities van 1944; drukgang Berlin 1958 / Hancock 1956; 1:24.000. Alleen Berlin NY / Hancock MA. Scanresolutie 2,032 m; nauwkeurigheid op de grond onbekend. Historische context, geen toestemming voor toegang of zoeken.", // note
        "Betrouwbaarheid lokale bron · terrein VS", // confidenceTitle
        "Product, resolutie, inwindatum en editie van de terreinbron voor de VS zijn niet gecontroleerd. Lege tegels bewijzen niet dat er geen inwinning bestaat.", // confidence
        "Regels voor grond in de VS: informeer bij de eigenaar of beherende instantie en naar de federale, staats-, stam- en lokale regels. Geen waarschuwingen voor beschermde terreinen in de VS: een lege kaart is geen wettelijke toestemming. Laat archeologische vindplaatsen, begraafplaatsen en resten ongemoeid. Neem een offline reservekopie mee." // rules
      ],
      layers: [
        "Lagenpakketten", // title
        "Dekking", // opacity
        "Laaginformatie", // info
        "Licentie", // licence
        "Offline beschikbaar", // offline
        "Verbinding nodig; geen offline downloads", // online
        "Laag laden…", // loading
        "De laag kon niet laden. Zet hem uit en weer aan om het opnieuw te proberen.", // loadError
        "Engeland", // england
        "Wales", // wales
        "Groot-Brittannië en Ierland", // britainIreland
        "Groot-Brittannië", // greatBritain
        "Gedekt Europa", // coveredEurope
        "Frankrijk", // france
        "Zwitserland", // switzerland
        "Duitsland", // germany
        "Wereldwijd", // worldwide
        "Verenigde Staten", // unitedStates
        "terrein", // terrain
        "Dichtheid geregistreerd erfgoed · aanwijzingen in Engeland", // heatName
        "Dichtheid geregistreerd erfgoed · geregistreerde vindplaatsen in Wales", // walesHeatName
        "Dichtheid van mijn vondsten", // findsName
        "Heuvelforten", // hillforts
        "Romeinse wegen · Groot-Brittannië", // roadsGB
        "Romeinse wegen · gedekt Europa", // roadsEurope
        "Historische kaarten kunnen onvolledig of verschoven zijn. Ze geven geen recht op toegang of toestemming. Alleen online te zien; geen offline downloads.", // historicNote
        "Alleen je eigen opgeslagen vondsten en vindplaatsen, verwerkt op dit apparaat. Er wordt niets geüpload.", // findsNote
        "Mogelijk heuvelfort", // possible
        "Bevestigde duiding als heuvelfort", // confirmed
        "Duiding van de bron", // interpretation
        "Bronrecord openen", // record
        "Zekerheid / betrouwbaarheid van de bron", // confidence
        "Niet vermeld door de bron", // notStated
        "Officiële bron", // sourceLink
        "Momentopname", // snapshot
        "Kaartjaar", // year
        "Lagenpakketten met geregistreerd erfgoed en historische kaarten", // creditsTitle
        "Lager", // low
        "Hoger", // high
        "Relatieve dichtheid alleen binnen deze bron" // legend
      ]
    },
    "es": {
      history: [
        "Mapa topográfico histórico Berlin–Hancock · 1944", // name
        "Comparar historia / terreno", // compare
        "Mostrar historia", // showHistory
        "Mostrar terreno", // showTerrain
        "Capas sin conexión seleccionadas", // selected
        "Ediciones de 1944; impresión Berlin 1958 / Hancock 1956; 1:24.000. Solo Berlin NY / Hancock MA. Muestreo del escaneo 2,032 m; exactitud sobre el terreno desconocida. Contexto histórico, no permiso de acceso ni de detección.", // note
        "Fiabilidad de la fuente local · terreno de EE. UU.", // confidenceTitle
        "El producto, la resolución, la fecha del vuelo y la edición de la fuente de terreno de EE. UU. no están verificados. Las teselas vacías no demuestran que no exista un vuelo.", // confidence
        "Normas de terrenos en EE. UU.: consulta al propietario o al organismo gestor y las normas federales, estatales, tribales y locales. No hay alertas de sitios protegidos en EE. UU.: un mapa vacío no es una autorización legal. No alteres sitios arqueológicos, enterramientos ni restos. Lleva una copia sin conexión." // rules
      ],
      layers: [
        "Paquetes de capas", // title
        "Opacidad", // opacity
        "Información de la capa", // info
        "Licencia", // licence
        "Disponible sin conexión", // offline
        "Requiere conexión; sin descargas sin conexión", // online
        "Cargando la capa…", // loading
        "No se ha podido cargar la capa. Desactívala y vuelve a activarla para reintentarlo.", // loadError
        "Inglaterra", // england
        "Gales", // wales
        "Gran Bretaña e Irlanda", // britainIreland
        "Gran Bretaña", // greatBritain
        "Europa cubierta", // coveredEurope
        "Francia", // france
        "Suiza", // switzerland
        "Alemania", // germany
        "Todo el mundo", // worldwide
        "Estados Unidos", // unitedStates
        "terreno", // terrain
        "Densidad del patrimonio registrado · protecciones de Inglaterra", // heatName
        "Densidad del patrimonio registrado · sitios registrados de Gales", // walesHeatName
        "Densidad de mis hallazgos", // findsName
        "Castros", // hillforts
        "Calzadas romanas · Gran Bretaña", // roadsGB
        "Calzadas romanas · Europa cubierta", // roadsEurope
        "La cartografía histórica puede estar incompleta o desalineada. No otorga acceso ni permiso. Solo se muestra en línea; sin descargas sin conexión.", // historicNote
        "Solo tus propios hallazgos y sitios guardados, procesados en este dispositivo. No se sube nada.", // findsNote
        "Castro posible", // possible
        "Interpretación como castro confirmada", // confirmed
        "Interpretación de la fuente", // interpretation
        "Abrir la ficha de la fuente", // record
        "Certeza / fiabilidad de la fuente", // confidence
        "No indicado por la fuente", // notStated
        "Fuente oficial", // sourceLink
        "Instantánea", // snapshot
        "Año del mapa", // year
        "Paquetes de capas de patrimonio registrado y cartografía histórica", // creditsTitle
        "Menor", // low
        "Mayor", // high
        "Densidad relativa solo dentro de esta fuente" // legend
      ]
    }
  };

  // i18n.js merges the tables into the catalogues, in this order, before it starts.
  (root.LM_I18N_TABLES = root.LM_I18N_TABLES || []).push({
    sections: { history: HISTORY_KEYS, layers: LAYERS_KEYS },
    texts: TEXTS,
    after: function (strings, code) {
      if (IMPRINT[code]) strings['history.imprint'] = IMPRINT[code];
    }
  });
})(typeof window !== 'undefined' ? window : globalThis);

'use strict';
// Further layer-pack texts and the device wording of two offline-area messages. Region, national-source and French layer names are composed from words of companion-i18n so that they always agree with them.
// Each language holds its texts in the order of the key lists below.
(function (root) {
  var LAYERS_KEYS = [
    "belgium", "austria", "czechia", "norway", "canada", "heatNote", "densityMethod",
    "englandUnit", "walesUnit", "findsCredit", "privateLicence", "hillfortNote",
    "hillfortPopupNote", "hillfortExportNote", "roadsNote", "roadsPopupNote", "hillfortData",
    "exportError", "zoomNote", "findsZoom", "siegfried", "dufour"
  ];
  var OFF_KEYS = [
    "quotaDevice", "noSpaceDevice"
  ];

  // Region names follow the country words; national sources read "<country> · <terrain>".
  var REGIONS = { Wallonia: 'belgium', Bavaria: 'germany', 'North Rhine-Westphalia': 'germany', Saxony: 'germany' };
  var NATIONAL = {
    ea: 'england', swiss: 'switzerland', usgs: 'unitedStates', austria: 'austria', czechia: 'czechia',
    norway: 'norway', canada: 'canada', wallonia: 'belgium', bavaria: 'germany', nrw: 'germany', saxony: 'germany'
  };
  var FRENCH_LAYERS = ['fr-alti', 'fr-alti-nord', 'fr-hd', 'fr-hd-nord'];

  function compose(strings) {
    var word = function (name) {
      var v = strings['layers.' + name];
      return typeof v === 'string' ? v : null;
    };
    Object.keys(REGIONS).forEach(function (region) {
      var w = word(REGIONS[region]);
      if (w !== null) strings['layers.countries.' + region] = w;
    });
    var terrain = word('terrain');
    Object.keys(NATIONAL).forEach(function (id) {
      var w = word(NATIONAL[id]);
      if (w !== null && terrain !== null) strings['layers.national.' + id] = w + ' \u00b7 ' + terrain;
    });
    var france = word('france');
    if (france === null) return;
    FRENCH_LAYERS.forEach(function (id) {
      var product = id.indexOf('hd') >= 0 ? 'LiDAR HD' : 'RGE ALTI';
      var north = /nord$/.test(id) ? ' (N)' : '';
      strings['layers.layerNames.' + id] = france + ' \u00b7 ' + product + north;
    });
  }

  var TEXTS = {
    "en-GB": {
      layers: [
        "Belgium", // belgium
        "Austria", // austria
        "Czechia", // czechia
        "Norway", // norway
        "Canada", // canada
        "Recorded heritage density reflects reporting, survey and designation coverage; it does not predict finds.", // heatNote
        "1 km British National Grid cells; fewer than five distinct records suppressed. Cell centres are not site locations. No cell popups or exports.", // densityMethod
        "Unit: designation records per 1 km cell.", // englandUnit
        "Unit: recorded sites per 1 km cell.", // walesUnit
        "Density: your private finds and sites", // findsCredit
        "Your records; private to this device", // privateLicence
        "Locations adapted from the Atlas of Hillforts of Britain and Ireland. Inclusion is not permission to detect or dig.", // hillfortNote
        "Atlas inclusion is not permission to detect or dig. Check statutory protection and obtain permission.", // hillfortPopupNote
        "Adapted from the Atlas of Hillforts of Britain and Ireland (CC BY-SA 4.0). Share any changes you make under the same licence.", // hillfortExportNote
        "Roman road lines are reconstructions and may be out by hundreds of metres. They are not rights of way or detecting permission.", // roadsNote
        "Reconstructed ancient roads are not rights of way or detecting permission. Coverage and confidence vary.", // roadsPopupNote
        "Get adapted hillfort data (CC BY-SA 4.0)", // hillfortData
        "Data could not be exported. Please try again.", // exportError
        "Shown at zooms 5–11; hidden from zoom 12.", // zoomNote
        "Shown at zooms 5–13; fades out by zoom 14.", // findsZoom
        "Siegfried historic map", // siegfried
        "Dufour historic map" // dufour
      ],
      off: [
        "Your device is out of storage space, so saving stopped ({size} saved). Free some space and tap Retry.", // quotaDevice
        "Not enough free space on this device for this area (it needs about {size}). Try a smaller size." // noSpaceDevice
      ]
    },
    "cy": {
      layers: [
        "Gwlad Belg", // belgium
        "Awstria", // austria
        "Tsiecia", // czechia
        "Norwy", // norway
        "Canada", // canada
        "Mae dwysedd treftadaeth gofnodedig yn adlewyrchu cwmpas adrodd, arolygu a dynodi; nid yw’n rhagweld canfyddiadau.", // heatNote
        "Celloedd 1 km Grid Cenedlaethol Prydain; cuddir celloedd â llai na phum cofnod gwahanol. Nid lleoliadau safleoedd yw canol y celloedd. Dim naidlenni nac allforio celloedd.", // densityMethod
        "Uned: cofnodion dynodi fesul cell 1 km.", // englandUnit
        "Uned: safleoedd cofnodedig fesul cell 1 km.", // walesUnit
        "Dwysedd: eich canfyddiadau a’ch safleoedd preifat", // findsCredit
        "Eich cofnodion; yn breifat i’r ddyfais hon", // privateLicence
        "Lleoliadau wedi’u haddasu o Atlas Bryngaerau Prydain ac Iwerddon. Nid yw eu cynnwys yn ganiatâd i ddatgelu na chloddio.", // hillfortNote
        "Nid yw cynnwys safle yn yr Atlas yn ganiatâd i ddatgelu na chloddio. Gwiriwch y warchodaeth statudol a mynnwch ganiatâd.", // hillfortPopupNote
        "Wedi’i addasu o Atlas Bryngaerau Prydain ac Iwerddon (CC BY-SA 4.0). Rhannwch unrhyw newidiadau dan yr un drwydded.", // hillfortExportNote
        "Ail-greadau yw llinellau’r ffyrdd Rhufeinig a gallant fod gannoedd o fetrau allan. Nid hawliau tramwy na chaniatâd datgelu ydynt.", // roadsNote
        "Nid hawliau tramwy na chaniatâd datgelu yw ffyrdd hynafol wedi’u hail-greu. Mae’r cwmpas a’r hyder yn amrywio.", // roadsPopupNote
        "Cael data bryngaerau wedi’u haddasu (CC BY-SA 4.0)", // hillfortData
        "Methwyd allforio’r data. Rhowch gynnig arall arni.", // exportError
        "I’w weld ar chwyddo 5–11; wedi’i guddio o chwyddo 12.", // zoomNote
        "I’w weld ar chwyddo 5–13; yn pylu erbyn chwyddo 14.", // findsZoom
        "Map hanesyddol Siegfried", // siegfried
        "Map hanesyddol Dufour" // dufour
      ],
      off: [
        "Mae storfa eich dyfais yn llawn, felly daeth y cadw i ben ({size} wedi’u cadw). Rhyddhewch ychydig o le a thapiwch Ceisio eto.", // quotaDevice
        "Does dim digon o le ar y ddyfais hon ar gyfer yr ardal hon (mae angen tua {size}). Rhowch gynnig ar faint llai." // noSpaceDevice
      ]
    },
    "fr": {
      layers: [
        "Belgique", // belgium
        "Autriche", // austria
        "Tchéquie", // czechia
        "Norvège", // norway
        "Canada", // canada
        "La densité du patrimoine recensé reflète la couverture des signalements, des prospections et des protections ; elle ne prédit pas les trouvailles.", // heatNote
        "Cellules de 1 km du quadrillage national britannique ; cellules de moins de cinq enregistrements distincts masquées. Les centres des cellules ne sont pas des emplacements de sites. Ni fenêtres ni export par cellule.", // densityMethod
        "Unité : enregistrements de protection par cellule de 1 km.", // englandUnit
        "Unité : sites recensés par cellule de 1 km.", // walesUnit
        "Densité : vos trouvailles et sites privés", // findsCredit
        "Vos données ; privées, sur cet appareil", // privateLicence
        "Emplacements adaptés de l’Atlas of Hillforts of Britain and Ireland. Y figurer ne vaut pas autorisation de détecter ni de creuser.", // hillfortNote
        "Figurer dans l’atlas ne vaut pas autorisation de détecter ni de creuser. Vérifiez les protections légales et obtenez l’autorisation.", // hillfortPopupNote
        "Adapté de l’Atlas of Hillforts of Britain and Ireland (CC BY-SA 4.0). Partagez vos modifications sous la même licence.", // hillfortExportNote
        "Les tracés des voies romaines sont des reconstitutions et peuvent être décalés de plusieurs centaines de mètres. Ce ne sont ni des droits de passage ni des autorisations de détection.", // roadsNote
        "Les voies antiques reconstituées ne sont ni des droits de passage ni des autorisations de détection. Couverture et fiabilité variables.", // roadsPopupNote
        "Obtenir les données adaptées des enceintes (CC BY-SA 4.0)", // hillfortData
        "Les données n’ont pas pu être exportées. Veuillez réessayer.", // exportError
        "Affiché aux zooms 5–11 ; masqué à partir du zoom 12.", // zoomNote
        "Affiché aux zooms 5–13 ; s’estompe jusqu’au zoom 14.", // findsZoom
        "Carte historique Siegfried", // siegfried
        "Carte historique Dufour" // dufour
      ],
      off: [
        "Le stockage de votre appareil est plein : l’enregistrement s’est arrêté ({size} enregistrés). Libérez de l’espace et touchez Réessayer.", // quotaDevice
        "Pas assez d’espace libre sur cet appareil pour cette zone (il faut environ {size}). Essayez une taille plus petite." // noSpaceDevice
      ]
    },
    "de": {
      layers: [
        "Belgien", // belgium
        "Österreich", // austria
        "Tschechien", // czechia
        "Norwegen", // norway
        "Kanada", // canada
        "Die Dichte erfasster Denkmäler spiegelt wider, wo gemeldet, prospektiert und unter Schutz gestellt wurde; sie sagt keine Funde voraus.", // heatNote
        "1-km-Zellen des British National Grid; Zellen mit weniger als fünf verschiedenen Einträgen sind unterdrückt. Zellmitten sind keine Fundorte. Keine Zell-Popups oder Exporte.", // densityMethod
        "Einheit: Schutzeinträge je 1-km-Zelle.", // englandUnit
        "Einheit: erfasste Stätten je 1-km-Zelle.", // walesUnit
        "Dichte: Ihre privaten Funde und Fundstellen", // findsCredit
        "Ihre Daten; privat auf diesem Gerät", // privateLicence
        "Orte nach dem Atlas of Hillforts of Britain and Ireland, bearbeitet. Die Aufnahme ist keine Erlaubnis zum Sondeln oder Graben.", // hillfortNote
        "Die Aufnahme in den Atlas ist keine Erlaubnis zum Sondeln oder Graben. Prüfen Sie den gesetzlichen Schutz und holen Sie eine Erlaubnis ein.", // hillfortPopupNote
        "Bearbeitet nach dem Atlas of Hillforts of Britain and Ireland (CC BY-SA 4.0). Geben Sie Änderungen unter derselben Lizenz weiter.", // hillfortExportNote
        "Die Linien der Römerstraßen sind Rekonstruktionen und können um Hunderte Meter abweichen. Sie sind weder Wegerechte noch eine Sondelerlaubnis.", // roadsNote
        "Rekonstruierte antike Straßen sind weder Wegerechte noch eine Sondelerlaubnis. Abdeckung und Verlässlichkeit schwanken.", // roadsPopupNote
        "Bearbeitete Wallburgdaten herunterladen (CC BY-SA 4.0)", // hillfortData
        "Die Daten konnten nicht exportiert werden. Bitte versuchen Sie es erneut.", // exportError
        "Sichtbar bei Zoom 5–11; ab Zoom 12 ausgeblendet.", // zoomNote
        "Sichtbar bei Zoom 5–13; blendet bis Zoom 14 aus.", // findsZoom
        "Historische Siegfriedkarte", // siegfried
        "Historische Dufourkarte" // dufour
      ],
      off: [
        "Der Speicher Ihres Geräts ist voll, daher wurde das Speichern beendet ({size} gespeichert). Geben Sie Platz frei und tippen Sie auf Erneut versuchen.", // quotaDevice
        "Nicht genug freier Speicher auf diesem Gerät für dieses Gebiet (es braucht etwa {size}). Wählen Sie eine kleinere Größe." // noSpaceDevice
      ]
    },
    "nl": {
      layers: [
        "België", // belgium
        "Oostenrijk", // austria
        "Tsjechië", // czechia
        "Noorwegen", // norway
        "Canada", // canada
        "De dichtheid van geregistreerd erfgoed weerspiegelt waar is gemeld, onderzocht en aangewezen; ze voorspelt geen vondsten.", // heatNote
        "Cellen van 1 km van het British National Grid; cellen met minder dan vijf verschillende records zijn weggelaten. Celmiddens zijn geen vindplaatsen. Geen pop-ups of exports per cel.", // densityMethod
        "Eenheid: aanwijzingsrecords per cel van 1 km.", // englandUnit
        "Eenheid: geregistreerde vindplaatsen per cel van 1 km.", // walesUnit
        "Dichtheid: je eigen vondsten en vindplaatsen", // findsCredit
        "Je eigen gegevens; privé op dit apparaat", // privateLicence
        "Locaties bewerkt naar de Atlas of Hillforts of Britain and Ireland. Opname is geen toestemming om te zoeken of te graven.", // hillfortNote
        "Opname in de atlas is geen toestemming om te zoeken of te graven. Controleer de wettelijke bescherming en vraag toestemming.", // hillfortPopupNote
        "Bewerkt naar de Atlas of Hillforts of Britain and Ireland (CC BY-SA 4.0). Deel wijzigingen onder dezelfde licentie.", // hillfortExportNote
        "De lijnen van Romeinse wegen zijn reconstructies en kunnen honderden meters afwijken. Het zijn geen rechten van overpad en geen toestemming om te zoeken.", // roadsNote
        "Gereconstrueerde oude wegen zijn geen rechten van overpad en geen toestemming om te zoeken. Dekking en betrouwbaarheid wisselen.", // roadsPopupNote
        "Bewerkte gegevens over heuvelforten downloaden (CC BY-SA 4.0)", // hillfortData
        "De gegevens konden niet worden geëxporteerd. Probeer het opnieuw.", // exportError
        "Zichtbaar op zoom 5–11; verborgen vanaf zoom 12.", // zoomNote
        "Zichtbaar op zoom 5–13; vervaagt tot zoom 14.", // findsZoom
        "Historische Siegfriedkaart", // siegfried
        "Historische Dufourkaart" // dufour
      ],
      off: [
        "De opslag van je apparaat is vol, dus het opslaan is gestopt ({size} opgeslagen). Maak ruimte vrij en tik op Opnieuw.", // quotaDevice
        "Niet genoeg vrije ruimte op dit apparaat voor dit gebied (het heeft ongeveer {size} nodig). Probeer een kleiner formaat." // noSpaceDevice
      ]
    },
    "es": {
      layers: [
        "Bélgica", // belgium
        "Austria", // austria
        "Chequia", // czechia
        "Noruega", // norway
        "Canadá", // canada
        "La densidad del patrimonio registrado refleja la cobertura de notificaciones, prospecciones y protecciones; no predice hallazgos.", // heatNote
        "Celdas de 1 km de la British National Grid; se suprimen las celdas con menos de cinco registros distintos. Los centros de las celdas no son ubicaciones de sitios. Sin ventanas emergentes ni exportación por celda.", // densityMethod
        "Unidad: registros de protección por celda de 1 km.", // englandUnit
        "Unidad: sitios registrados por celda de 1 km.", // walesUnit
        "Densidad: tus hallazgos y sitios privados", // findsCredit
        "Tus registros; privados en este dispositivo", // privateLicence
        "Ubicaciones adaptadas del Atlas of Hillforts of Britain and Ireland. Figurar en él no es un permiso para detectar ni excavar.", // hillfortNote
        "Figurar en el atlas no es un permiso para detectar ni excavar. Comprueba la protección legal y obtén permiso.", // hillfortPopupNote
        "Adaptado del Atlas of Hillforts of Britain and Ireland (CC BY-SA 4.0). Comparte tus cambios con la misma licencia.", // hillfortExportNote
        "Los trazados de las calzadas romanas son reconstrucciones y pueden desviarse cientos de metros. No son servidumbres de paso ni permisos para detectar.", // roadsNote
        "Las calzadas antiguas reconstruidas no son servidumbres de paso ni permisos para detectar. La cobertura y la fiabilidad varían.", // roadsPopupNote
        "Obtener los datos adaptados de castros (CC BY-SA 4.0)", // hillfortData
        "No se han podido exportar los datos. Inténtalo de nuevo.", // exportError
        "Visible en zooms 5–11; oculto desde el zoom 12.", // zoomNote
        "Visible en zooms 5–13; se desvanece hacia el zoom 14.", // findsZoom
        "Mapa histórico Siegfried", // siegfried
        "Mapa histórico Dufour" // dufour
      ],
      off: [
        "El almacenamiento de tu dispositivo está lleno, así que el guardado se ha detenido ({size} guardados). Libera espacio y toca Reintentar.", // quotaDevice
        "No hay espacio libre suficiente en este dispositivo para esta zona (necesita unos {size}). Prueba con un tamaño menor." // noSpaceDevice
      ]
    }
  };

  // i18n.js merges the tables into the catalogues, in this order, before it starts.
  (root.LM_I18N_TABLES = root.LM_I18N_TABLES || []).push({
    sections: { layers: LAYERS_KEYS, off: OFF_KEYS },
    texts: TEXTS,
    after: compose
  });
})(typeof window !== 'undefined' ? window : globalThis);

'use strict';
// Texts of the one-time notices, merged into each catalogue under "engagement.".
// Each language holds its texts in the order of the key lists below.
(function (root) {
  var ENGAGEMENT_KEYS = [
    "store.ios", "store.android", "facebook", "friend", "other", "skip", "sourceTitle",
    "usTitle", "usText", "understood"
  ];

  var TEXTS = {
    "en-GB": {
      engagement: [
        "App Store", // store.ios
        "Google Play", // store.android
        "Facebook", // facebook
        "A friend", // friend
        "Somewhere else", // other
        "Skip", // skip
        "How did you hear about Lynmere Maps?", // sourceTitle
        "Explore responsibly in the US", // usTitle
        "There is no protected-site layer for the US. Unauthorized digging on federal or state land, archaeological sites and burial sites is illegal under ARPA and state laws. Get landowner permission and respect Native American sites.", // usText
        "Understood" // understood
      ]
    },
    "cy": {
      engagement: [
        "App Store", // store.ios
        "Google Play", // store.android
        "Facebook", // facebook
        "Ffrind", // friend
        "Rhywle arall", // other
        "Hepgor", // skip
        "Sut clywsoch chi am Lynmere Maps?", // sourceTitle
        "Archwiliwch yn gyfrifol yn UDA", // usTitle
        "Does dim haen safleoedd gwarchodedig ar gyfer UDA. Mae cloddio heb awdurdod ar dir ffederal neu dir y dalaith, ar safleoedd archaeolegol ac ar safleoedd claddu yn anghyfreithlon dan ARPA a chyfreithiau’r taleithiau. Mynnwch ganiatâd y tirfeddiannwr a pharchwch safleoedd Americanwyr Brodorol.", // usText
        "Wedi deall" // understood
      ]
    },
    "fr": {
      engagement: [
        "App Store", // store.ios
        "Google Play", // store.android
        "Facebook", // facebook
        "Un ami", // friend
        "Ailleurs", // other
        "Passer", // skip
        "Comment avez-vous connu Lynmere Maps ?", // sourceTitle
        "Explorez de façon responsable aux États-Unis", // usTitle
        "Il n’y a pas de couche de sites protégés pour les États-Unis. Creuser sans autorisation sur des terres fédérales ou d’État, des sites archéologiques ou des sépultures est illégal en vertu de l’ARPA et des lois des États. Obtenez l’autorisation du propriétaire et respectez les sites amérindiens.", // usText
        "Compris" // understood
      ]
    },
    "de": {
      engagement: [
        "App Store", // store.ios
        "Google Play", // store.android
        "Facebook", // facebook
        "Freunde oder Bekannte", // friend
        "Woanders", // other
        "Überspringen", // skip
        "Wie haben Sie von Lynmere Maps erfahren?", // sourceTitle
        "In den USA verantwortungsvoll unterwegs", // usTitle
        "Für die USA gibt es keine Schutzgebietsebene. Unerlaubtes Graben auf Bundes- oder Staatsland, an archäologischen Stätten und an Grabstätten ist nach dem ARPA und den Gesetzen der Bundesstaaten verboten. Holen Sie die Erlaubnis des Grundeigentümers ein und respektieren Sie Stätten der amerikanischen Ureinwohner.", // usText
        "Verstanden" // understood
      ]
    },
    "nl": {
      engagement: [
        "App Store", // store.ios
        "Google Play", // store.android
        "Facebook", // facebook
        "Een vriend", // friend
        "Ergens anders", // other
        "Overslaan", // skip
        "Hoe heb je over Lynmere Maps gehoord?", // sourceTitle
        "Verantwoord op pad in de VS", // usTitle
        "Er is geen laag met beschermde terreinen voor de VS. Graven zonder vergunning op federale grond of staatsgrond, op archeologische vindplaatsen en op begraafplaatsen is verboden volgens de ARPA en de wetten van de staten. Vraag toestemming aan de grondeigenaar en respecteer plaatsen van de oorspronkelijke bewoners.", // usText
        "Begrepen" // understood
      ]
    },
    "es": {
      engagement: [
        "App Store", // store.ios
        "Google Play", // store.android
        "Facebook", // facebook
        "Un amigo", // friend
        "En otro sitio", // other
        "Omitir", // skip
        "¿Cómo conociste Lynmere Maps?", // sourceTitle
        "Explora con responsabilidad en EE. UU.", // usTitle
        "No hay capa de sitios protegidos para EE. UU. Excavar sin autorización en terrenos federales o estatales, en sitios arqueológicos y en lugares de enterramiento es ilegal según la ARPA y las leyes estatales. Pide permiso al propietario y respeta los sitios de los pueblos nativos americanos.", // usText
        "Entendido" // understood
      ]
    }
  };

  // i18n.js merges the tables into the catalogues, in this order, before it starts.
  (root.LM_I18N_TABLES = root.LM_I18N_TABLES || []).push({
    sections: { engagement: ENGAGEMENT_KEYS },
    texts: TEXTS
  });
})(typeof window !== 'undefined' ? window : globalThis);

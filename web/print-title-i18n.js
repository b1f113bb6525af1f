'use strict';
// Texts of the print title field, merged into each catalogue under "print.".
// Each language holds its texts in the order of the key lists below.
(function (root) {
  var PRINT_KEYS = [
    "titleField", "update", "count", "updating", "unsupportedTitle", "oldTitle", "titleGate"
  ];

  var TEXTS = {
    "en-GB": {
      print: [
        "Title on the print", // titleField
        "Update preview", // update
        "{count}/{max} characters, printed in capitals", // count
        "Updating the preview…", // updating
        "We can’t print those characters, so this has the standard title.", // unsupportedTitle
        "Your own title is not available on this server; this has the standard title.", // oldTitle
        "Custom titles are not enabled yet. This has the standard title." // titleGate
      ]
    },
    "cy": {
      print: [
        "Teitl ar y print", // titleField
        "Diweddaru’r rhagolwg", // update
        "{count}/{max} nod, wedi’u hargraffu mewn priflythrennau", // count
        "Wrthi’n diweddaru’r rhagolwg…", // updating
        "Allwn ni ddim argraffu’r nodau hynny, felly mae gan hwn y teitl safonol.", // unsupportedTitle
        "Nid yw eich teitl eich hun ar gael ar y gweinydd hwn; mae gan hwn y teitl safonol.", // oldTitle
        "Nid yw teitlau personol wedi’u galluogi eto. Mae gan hwn y teitl safonol." // titleGate
      ]
    },
    "fr": {
      print: [
        "Titre sur l’impression", // titleField
        "Mettre à jour l’aperçu", // update
        "{count}/{max} caractères, imprimés en capitales", // count
        "Mise à jour de l’aperçu…", // updating
        "Nous ne pouvons pas imprimer ces caractères : le titre standard est utilisé.", // unsupportedTitle
        "Votre propre titre n’est pas disponible sur ce serveur ; le titre standard est utilisé.", // oldTitle
        "Les titres personnalisés ne sont pas encore activés. Le titre standard est utilisé." // titleGate
      ]
    },
    "de": {
      print: [
        "Titel auf dem Druck", // titleField
        "Vorschau aktualisieren", // update
        "{count}/{max} Zeichen, in Großbuchstaben gedruckt", // count
        "Vorschau wird aktualisiert…", // updating
        "Diese Zeichen können wir nicht drucken, daher trägt der Druck den Standardtitel.", // unsupportedTitle
        "Ein eigener Titel ist auf diesem Server nicht verfügbar; der Druck trägt den Standardtitel.", // oldTitle
        "Eigene Titel sind noch nicht freigeschaltet. Der Druck trägt den Standardtitel." // titleGate
      ]
    },
    "nl": {
      print: [
        "Titel op de afdruk", // titleField
        "Voorbeeld bijwerken", // update
        "{count}/{max} tekens, afgedrukt in hoofdletters", // count
        "Voorbeeld bijwerken…", // updating
        "Die tekens kunnen we niet afdrukken, dus deze heeft de standaardtitel.", // unsupportedTitle
        "Een eigen titel is op deze server niet beschikbaar; deze heeft de standaardtitel.", // oldTitle
        "Eigen titels zijn nog niet ingeschakeld. Deze heeft de standaardtitel." // titleGate
      ]
    },
    "es": {
      print: [
        "Título de la impresión", // titleField
        "Actualizar vista previa", // update
        "{count}/{max} caracteres, impresos en mayúsculas", // count
        "Actualizando la vista previa…", // updating
        "No podemos imprimir esos caracteres, así que lleva el título estándar.", // unsupportedTitle
        "Tu propio título no está disponible en este servidor; lleva el título estándar.", // oldTitle
        "Los títulos personalizados aún no están activados. Lleva el título estándar." // titleGate
      ]
    }
  };

  // i18n.js merges the tables into the catalogues, in this order, before it starts.
  (root.LM_I18N_TABLES = root.LM_I18N_TABLES || []).push({
    sections: { print: PRINT_KEYS },
    texts: TEXTS
  });
})(typeof window !== 'undefined' ? window : globalThis);

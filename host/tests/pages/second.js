'use strict';
document.title = 'second ' + JSON.stringify({ path: location.pathname });

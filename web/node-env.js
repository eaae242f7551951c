// Node programs of the browser build (the game headless, the tests) see the environment they
// were started with, as the desktop's do.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (typeof ENV !== 'undefined' && typeof process !== 'undefined') Object.assign(ENV, process.env);
});

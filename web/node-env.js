// Node programs of the browser build (the game headless, the tests) see the environment they
// were started with, and their own path as argv[0], as the desktop's do.
if (typeof process !== 'undefined' && process.argv[1]) Module.thisProgram = process.argv[1];
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (typeof ENV !== 'undefined' && typeof process !== 'undefined') Object.assign(ENV, process.env);
});

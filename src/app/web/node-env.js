// The node runner sees the shell's environment, as the desktop program does.
Module["preRun"] = (Module["preRun"] || []).concat([function () { Object.assign(ENV, process.env); }]);

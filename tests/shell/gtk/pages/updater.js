// Checks for an update and installs it. Reports the check when it finds
// nothing, the progress messages once the download has finished, and how the
// install ended when the program is still running then.
(async () => {
  const found = await settle(window.__VORNTIDE__.updater.check());
  if (!found.ok || found.value === null) return report({ check: found });
  const { version, body, date } = found.value;
  const update = { version, body, date };
  const events = [];
  const install = await settle(
    found.value.downloadAndInstall((message) => {
      events.push(message);
      if (message.event === 'Finished') report({ update, events });
    }),
  );
  report({ install });
})();

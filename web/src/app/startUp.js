// The start-up calls, each awaited and each failure ignored; outside the
// desktop program the demo tree follows.
import { smokeDiagnostic } from './diagnostics.js';
import { refreshDrives } from './drives.js';
import { ignoreFailure } from '../shell/failureText.js';

export async function startUp(ctx, showDemo) {
  const { record } = ctx;
  // Scan events wait for this answer (see mainPage.js).
  ctx.smokeAnswer = ctx
    .invoke('is_smoke_mode')
    .then((answer) => {
      record.smoke = Boolean(answer);
      smokeDiagnostic(ctx, `smoke mode: ${record.smoke}`);
    }, ignoreFailure)
    .finally(() => {
      ctx.smokeAnswer = null;
    });
  await ctx.smokeAnswer;
  await ctx.invoke('load_user_rules').then((rules) => {
    if (Array.isArray(rules) && rules.length > 0) ctx.renderer.setUserRules(rules);
  }, ignoreFailure);
  await refreshDrives(ctx);
  if (!ctx.inside) showDemo();
}

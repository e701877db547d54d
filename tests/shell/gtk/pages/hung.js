// A page that stops answering before its load has ended.
for (;;) {}

// Reports what the page that sent it here (not one of the page files) was told.
report({ outside: decodeURIComponent(location.hash.slice(1)) });

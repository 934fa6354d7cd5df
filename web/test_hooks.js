// The test hook of the page built for the browser tests only (cmake/web/Web.cmake links it
// into test-page/, never into the page for players): input played frame by frame, as
// fast as the page runs, and a seed, both from the page's address, so that the page
// reaches the frames a replay reaches (hosts/web/web_test_hooks.cpp).
//   ?test-input=ADDRESS of a script (hosts/web/web_test_input.h), &test-seed=N
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  var query = new URLSearchParams(location.search);
  if (query.has('test-seed')) ENV.MAROVANE_TEST_SEED = query.get('test-seed');
  var input = query.get('test-input');
  if (!input) return;
  addRunDependency('test-input');
  fetch(input).then(function (response) { return response.text(); }).then(function (text) {
    FS.writeFile('/test-input', text);
    ENV.MAROVANE_TEST_INPUT = '/test-input';
    removeRunDependency('test-input');
  });
});

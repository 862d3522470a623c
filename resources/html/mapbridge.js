// The program reaches the map page through one object, "bridge", published
// on the page's web channel. It posts the calls of each turn of its event loop
// as data: runs of calls, each [name of one of the page's functions, points],
// and the latitude and longitude of every point of the runs, in their order,
// as the bytes of an array of doubles in base64. A run calls its function
// once for each of its points, or once without arguments when it has none.
/* global QWebChannel, qt */

function decodeCoordinates(base64) {
  var text = atob(base64);
  var bytes = new Uint8Array(text.length);
  for (var i = 0; i < text.length; i++) {
    bytes[i] = text.charCodeAt(i);
  }
  return new Float64Array(bytes.buffer);
}

// Each call runs on its own guard: one that fails leaves the others drawn,
// and its error goes to the program's log.
function runPostedCalls(runs, coordinates) {
  var points = decodeCoordinates(coordinates);
  var next = 0;
  runs.forEach(function (run) {
    var name = run[0];
    if (run[1] === 0) {
      try {
        window[name]();
      } catch (e) {
        console.error(String(e));
      }
      return;
    }
    for (var end = next + 2 * run[1]; next < end; next += 2) {
      try {
        window[name](points[next], points[next + 1]);
      } catch (e) {
        console.error(String(e));
      }
    }
  });
}

// Called by the page once its functions exist. The page tells the program
// which load it came from (the number its address carries), so that a page
// being replaced never takes the calls meant for the next one.
function connectMapBridge() {
  var loadNumber = Number(new URLSearchParams(window.location.search).get('load'));
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.bridge;
    bridge.callsPosted.connect(runPostedCalls);
    bridge.PageReady(loadNumber);
  });
}

// Pins for the events of the run shown, a circle in the colour of each kind
// (the colours the viewer's slider, graph and event list give them), drawn
// on the page's map.
/* global L, map */

var EVENT_PIN_COLORS = {
  braking: '#ff3b30',
  acceleration: '#34c759',
  cornering: '#ffb000',
  impact: '#ff2dd2',
  locked: '#3d8bff',
};
var eventPins = [];

function pinEvent(kind, x, y) {
  eventPins.push(L.circleMarker([x, y], {
    radius: 8,
    color: '#202020',
    weight: 2,
    fillColor: EVENT_PIN_COLORS[kind],
    fillOpacity: 0.95,
    className: 'event-pin event-pin-' + kind,
  }).addTo(map));
}
function event_pin_braking(x, y) { pinEvent('braking', x, y); }
function event_pin_acceleration(x, y) { pinEvent('acceleration', x, y); }
function event_pin_cornering(x, y) { pinEvent('cornering', x, y); }
function event_pin_impact(x, y) { pinEvent('impact', x, y); }
function event_pin_locked(x, y) { pinEvent('locked', x, y); }
function event_pins_clear() {
  eventPins.forEach(function (pin) { pin.remove(); });
  eventPins = [];
}

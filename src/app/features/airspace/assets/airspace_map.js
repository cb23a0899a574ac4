// The airspace map page: the zone layers on the web map, and a check of the
// tapped spot on the REST service. It uses only the map library's public
// calls, so the vendor's library and the offline adapter both run it.
(function () {
  "use strict";

  var config = CONFIG;
  var labels = {
    UNKNOWN: "Unclassified area",
    ALLOWED: "Allowed",
    CONDITIONAL: "Conditional",
    RESTRICTED: "Restricted"
  };
  var colours = {
    ALLOWED: "#34D399",
    CONDITIONAL: "#FBBF24",
    RESTRICTED: "#FF2D55",
    UNKNOWN: "#9aa4af"
  };
  // Symbol layers of the base style that crowd the zones.
  var clutter = ["poi", "transit", "airport-label", "natural-point", "water-point", "rail"];
  var coverLimitMs = 6000;
  var markerColour = "#5b8cff";

  function element(id) { return document.getElementById(id); }
  var cover = element("cover");
  var hint = element("hint");
  var panel = element("panel");

  function hideCover() { cover.classList.add("hidden"); }
  setTimeout(hideCover, coverLimitMs);

  mapboxgl.accessToken = config.token;
  var map = new mapboxgl.Map({
    container: "map",
    style: MAP_STYLE,
    center: config.center,
    zoom: config.zoom,
    accessToken: config.token,
    attributionControl: false
  });
  map.addControl(new mapboxgl.NavigationControl({ showCompass: false }), "top-right");
  map.once("idle", hideCover);

  function declutter() {
    try {
      var layers = (map.getStyle() || {}).layers || [];
      layers.forEach(function (layer) {
        if (layer.type !== "symbol") return;
        var id = String(layer.id).toLowerCase();
        if (clutter.some(function (word) { return id.indexOf(word) >= 0; }))
          map.setLayoutProperty(layer.id, "visibility", "none");
      });
    } catch (e) {
      // The base map stays as it is.
    }
  }

  function addZone(zone, data) {
    var source = "z-" + zone.color;
    if (map.getSource(source)) return;
    map.addSource(source, { type: "geojson", data: data });
    map.addLayer({
      id: "f-" + zone.color,
      type: "fill",
      source: source,
      paint: { "fill-color": zone.fill, "fill-opacity": zone.fillOpacity }
    });
    map.addLayer({
      id: "l-" + zone.color,
      type: "line",
      source: source,
      paint: { "line-color": zone.line, "line-width": zone.lineWidth }
    });
  }

  map.on("load", function () {
    declutter();
    var waiting = config.zones.length;
    function settled() {
      waiting -= 1;
      if (waiting <= 0) hideCover();
    }
    if (waiting === 0) hideCover();
    // All at once; each is drawn as it arrives, above the ones before it.
    config.zones.forEach(function (zone) {
      fetch(zone.url)
        .then(function (response) {
          // An error reply is no zone file, whatever its body.
          if (!response.ok) throw new Error("HTTP " + response.status);
          return response.json();
        })
        .then(function (data) { addZone(zone, data); })
        .catch(function (error) { console.warn("Zone " + zone.color + " left off: " + error); })
        .then(settled);
    });
  });

  function show(part) {
    ["panel-checking", "panel-result", "panel-failure"].forEach(function (id) {
      element(id).classList.toggle("off", id !== part);
    });
    panel.classList.add("open");
  }

  function present(value) { return value !== undefined && value !== null && value !== ""; }

  function showReply(reply) {
    var raw = reply && typeof reply === "object" ? reply.verdict : undefined;
    var verdict = present(raw) ? String(raw).toUpperCase() : "UNKNOWN";
    var colour = Object.prototype.hasOwnProperty.call(colours, verdict) ? colours[verdict] : "";
    var label = Object.prototype.hasOwnProperty.call(labels, verdict) ? labels[verdict] : verdict;
    var zone = reply && typeof reply.zone === "object" && reply.zone ? reply.zone : {};

    element("verdict-dot").style.background = colour || "transparent";
    element("verdict-label").style.color = colour;
    // Texts from the reply are shown as text, never read as markup.
    element("verdict-label").textContent = label;
    element("zone-name").textContent = present(zone.name) ? String(zone.name) : "";
    element("advice").textContent = present(reply.advice) ? String(reply.advice) : "";
    var limit = zone.altitudeLimitMetres;
    element("altitude").textContent =
      present(limit) && Number(limit) !== 0 ? "Max altitude here: " + limit + " m" : "";
    show("panel-result");
  }

  var marker = null;
  // Only the answer for the spot marked now is shown: an earlier tap's answer
  // arriving late is dropped.
  var latestTap = 0;

  map.on("click", function (event) {
    hint.classList.add("gone");
    if (marker) marker.remove();
    var lng = event.lngLat.lng;
    var lat = event.lngLat.lat;
    marker = new mapboxgl.Marker({ color: markerColour }).setLngLat([lng, lat]).addTo(map);
    var tap = ++latestTap;
    show("panel-checking");
    var url = config.checkUrl + "?lat=" + encodeURIComponent(lat.toFixed(6)) +
      "&lng=" + encodeURIComponent(lng.toFixed(6));
    fetch(url)
      .then(function (response) { return response.json(); })
      .then(function (reply) {
        if (tap === latestTap) showReply(reply || {});
      })
      .catch(function () {
        if (tap === latestTap) show("panel-failure");
      });
  });

  element("panel-close").addEventListener("click", function () {
    panel.classList.remove("open");
  });
})();

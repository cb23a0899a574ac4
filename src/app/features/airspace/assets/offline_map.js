// The offline map: the few calls of the vendor's web map library that the
// airspace page makes, under the same global name, on Leaflet with a vector
// base map (land and borders from Natural Earth) and no tiles or network.
// Its style's layers are its own short list, so that the page's declutter has
// labels to hide.
(function () {
  "use strict";

  // Leaflet's tiles are 256 pixels wide, the vendor's 512: one level apart,
  // so the page's zoom shows the same scale on both.
  var zoomOffset = 1;
  var land = { fill: "#1a2029", border: "#3a4552" };

  var cities = [
    ["New Delhi", 28.61, 77.21], ["Mumbai", 19.08, 72.88], ["Kolkata", 22.57, 88.36],
    ["Chennai", 13.08, 80.27], ["Bengaluru", 12.97, 77.59], ["Hyderabad", 17.39, 78.49],
    ["Ahmedabad", 23.02, 72.57], ["Pune", 18.52, 73.86], ["Jaipur", 26.91, 75.79],
    ["Lucknow", 26.85, 80.95], ["Nagpur", 21.15, 79.09], ["Bhopal", 23.26, 77.41],
    ["Patna", 25.59, 85.14], ["Guwahati", 26.14, 91.74], ["Thiruvananthapuram", 8.52, 76.94],
    ["Srinagar", 34.08, 74.8]
  ];
  // Sample points of the kinds the page hides.
  var samplePoints = {
    "road-label": [["NH 44", 24.2, 78.3], ["NH 48", 21.6, 73.3]],
    "poi-label": [["Sample park", 27.2, 78.0], ["Sample museum", 15.3, 74.1]],
    "Transit-Label": [["Sample bus terminal", 20.3, 85.8]],
    "airport-label": [["Sample airfield", 25.4, 82.9]],
    "rail": [["Sample rail yard", 22.3, 70.8]]
  };

  var maps = [];

  function labelLayer(points, className) {
    var group = L.layerGroup();
    points.forEach(function (point) {
      var text = document.createElement("span");
      text.textContent = point[0];
      group.addLayer(L.marker([point[1], point[2]], {
        icon: L.divIcon({ className: "offline-label " + className, html: text, iconSize: null }),
        interactive: false,
        keyboard: false
      }));
    });
    return group;
  }

  function lngLatOf(value) {
    if (Array.isArray(value)) return { lng: Number(value[0]), lat: Number(value[1]) };
    return { lng: Number(value.lng), lat: Number(value.lat) };
  }

  // Points in a zone file are drawn as small circles, never as picture markers.
  function geoJson(data, options) {
    options.pointToLayer = function (feature, latlng) {
      return L.circleMarker(latlng, { radius: 3, renderer: options.renderer });
    };
    return L.geoJSON(data, options);
  }

  function Map(options) {
    var self = this;
    var center = lngLatOf(options.center || [0, 0]);
    var container = typeof options.container === "string"
      ? document.getElementById(options.container) : options.container;
    this._listeners = {};
    this._sources = {};
    this._sourceOrder = [];
    this._layers = [];
    this._leaflet = L.map(container, {
      preferCanvas: true,
      zoomSnap: 0,
      zoomDelta: 0.5,
      wheelPxPerZoomLevel: 120,
      zoomControl: false,
      attributionControl: false,
      center: [center.lat, center.lng],
      zoom: Number(options.zoom || 0) + zoomOffset
    });
    var base = this._leaflet.createPane("offline-base");
    base.style.zIndex = 250;
    var tap = this._leaflet.createPane("offline-tap");
    tap.style.zIndex = 640;
    this._baseRenderer = L.canvas({ pane: "offline-base" });
    this._zoneRenderer = L.canvas();
    this._tapRenderer = L.canvas({ pane: "offline-tap" });

    var countries = window.OFFLINE_BASE_MAP || { type: "FeatureCollection", features: [] };
    this._styleLayer("land", "fill", L.geoJSON(countries, {
      renderer: this._baseRenderer, interactive: false,
      style: { stroke: false, fill: true, fillColor: land.fill, fillOpacity: 1 }
    }));
    this._styleLayer("admin-0-boundary", "line", L.geoJSON(countries, {
      renderer: this._baseRenderer, interactive: false,
      style: { stroke: true, fill: false, color: land.border, weight: 0.8, opacity: 1 }
    }));
    this._styleLayer("road-label", "symbol", labelLayer(samplePoints["road-label"], "road"));
    this._styleLayer("settlement-label", "symbol", labelLayer(cities, "settlement"));
    ["poi-label", "Transit-Label", "airport-label", "rail"].forEach(function (id) {
      self._styleLayer(id, "symbol", labelLayer(samplePoints[id], "point"));
    });

    this._leaflet.on("click", function (event) {
      self._fire("click", {
        lngLat: { lng: event.latlng.lng, lat: event.latlng.lat },
        point: { x: event.containerPoint.x, y: event.containerPoint.y }
      });
    });
    this._leaflet.on("moveend zoomend", function () { self._idleSoon(); });
    setTimeout(function () {
      self._fire("load", {});
      self._idleSoon();
    }, 0);
    maps.push(this);
  }

  Map.prototype._styleLayer = function (id, type, group) {
    group.addTo(this._leaflet);
    this._layers.push({ id: id, type: type, group: group, visible: true, base: true });
  };

  Map.prototype._layer = function (id) {
    for (var i = 0; i < this._layers.length; ++i)
      if (this._layers[i].id === id) return this._layers[i];
    return null;
  };

  Map.prototype._fire = function (type, event) {
    var self = this;
    (this._listeners[type] || []).slice().forEach(function (entry) {
      if (entry.once) self.off(type, entry.listener);
      try {
        entry.listener.call(self, event);
      } catch (error) {
        console.error(error && error.stack ? error.stack : String(error));
      }
    });
  };

  Map.prototype._idleSoon = function () {
    var self = this;
    clearTimeout(this._idleTimer);
    this._idleTimer = setTimeout(function () { self._fire("idle", {}); }, 30);
  };

  Map.prototype.on = function (type, listener) {
    (this._listeners[type] = this._listeners[type] || []).push({ listener: listener, once: false });
    return this;
  };

  Map.prototype.once = function (type, listener) {
    (this._listeners[type] = this._listeners[type] || []).push({ listener: listener, once: true });
    return this;
  };

  Map.prototype.off = function (type, listener) {
    this._listeners[type] = (this._listeners[type] || []).filter(function (entry) {
      return entry.listener !== listener;
    });
    return this;
  };

  Map.prototype.addControl = function (control, position) {
    control._addTo(this, position || "top-right");
    return this;
  };

  Map.prototype.getStyle = function () {
    return {
      version: 8,
      layers: this._layers.map(function (layer) {
        return { id: layer.id, type: layer.type,
                 layout: { visibility: layer.visible ? "visible" : "none" } };
      })
    };
  };

  Map.prototype.setLayoutProperty = function (id, name, value) {
    var layer = this._layer(id);
    if (!layer) throw new Error("The layer '" + id + "' does not exist in the map's style.");
    if (name !== "visibility") return this;
    var visible = value !== "none";
    if (visible === layer.visible) return this;
    layer.visible = visible;
    if (visible) layer.group.addTo(this._leaflet);
    else this._leaflet.removeLayer(layer.group);
    return this;
  };

  Map.prototype.getSource = function (id) {
    return this._sources[id];
  };

  Map.prototype.addSource = function (id, source) {
    if (this._sources[id]) throw new Error("There is already a source with ID \"" + id + "\".");
    if (!source || source.type !== "geojson") throw new Error("Only GeoJSON sources are drawn.");
    // Data that is no GeoJSON fails here, before the source exists.
    L.geoJSON(source.data);
    this._sources[id] = { type: "geojson", data: source.data };
    this._sourceOrder.push(id);
    return this;
  };

  Map.prototype.addLayer = function (layer) {
    if (this._layer(layer.id)) throw new Error("Layer with id \"" + layer.id + "\" already exists.");
    var source = this._sources[layer.source];
    if (!source) throw new Error("Source \"" + layer.source + "\" not found.");
    var paint = layer.paint || {};
    var style;
    if (layer.type === "fill")
      style = { stroke: false, fill: true, fillColor: paint["fill-color"],
                fillOpacity: Number(paint["fill-opacity"]) };
    else if (layer.type === "line")
      style = { stroke: true, fill: false, color: paint["line-color"],
                weight: Number(paint["line-width"]), opacity: 1 };
    else
      throw new Error("Only fill and line layers are drawn.");
    var group = geoJson(source.data, { renderer: this._zoneRenderer, interactive: false,
                                       style: style });
    group.addTo(this._leaflet);
    this._layers.push({ id: layer.id, type: layer.type, group: group, visible: true,
                        source: layer.source });
    this._idleSoon();
    return this;
  };

  Map.prototype.remove = function () {
    this._leaflet.remove();
    maps = maps.filter(function (map) { return map !== this; }, this);
  };

  function NavigationControl(options) {
    this._options = options || {};
  }

  NavigationControl.prototype._addTo = function (map, position) {
    var corner = { "top-right": "topright", "top-left": "topleft",
                   "bottom-right": "bottomright", "bottom-left": "bottomleft" };
    L.control.zoom({ position: corner[position] || "topright" }).addTo(map._leaflet);
  };

  function Marker(options) {
    this._colour = (options && options.color) || "#3fb1ce";
    this._at = null;
    this._circle = null;
  }

  Marker.prototype.setLngLat = function (value) {
    this._at = lngLatOf(value);
    if (this._circle) this._circle.setLatLng([this._at.lat, this._at.lng]);
    return this;
  };

  Marker.prototype.addTo = function (map) {
    this.remove();
    this._circle = L.circleMarker([this._at.lat, this._at.lng], {
      renderer: map._tapRenderer, radius: 8, weight: 2, color: "#ffffff",
      fillColor: this._colour, fillOpacity: 1, interactive: false
    }).addTo(map._leaflet);
    return this;
  };

  Marker.prototype.remove = function () {
    if (this._circle) this._circle.remove();
    this._circle = null;
    return this;
  };

  function text(id) {
    var node = document.getElementById(id);
    return node && !node.classList.contains("off") ? node.textContent : "";
  }

  // For the tests and the gallery: what the map holds and shows, and a tap.
  var testing = {
    layers: function () {
      var map = maps[maps.length - 1];
      return map ? map._layers.map(function (layer) {
        return { id: layer.id, type: layer.type, visible: layer.visible };
      }) : [];
    },
    sources: function () {
      var map = maps[maps.length - 1];
      return map ? map._sourceOrder.slice() : [];
    },
    panel: function () {
      var panel = document.getElementById("panel");
      var label = document.getElementById("verdict-label");
      var cover = document.getElementById("cover");
      var hint = document.getElementById("hint");
      return {
        open: panel.classList.contains("open"),
        checking: text("panel-checking"),
        failure: text("panel-failure"),
        verdict: document.getElementById("panel-result").classList.contains("off")
          ? "" : label.textContent,
        colour: label.style.color,
        zone: text("zone-name"),
        advice: text("advice"),
        altitude: text("altitude"),
        coverHidden: cover.classList.contains("hidden"),
        hintHidden: hint.classList.contains("gone")
      };
    },
    click: function (lat, lng) {
      var map = maps[maps.length - 1];
      if (!map) return false;
      var point = map._leaflet.latLngToContainerPoint([lat, lng]);
      map._fire("click", { lngLat: { lng: lng, lat: lat }, point: { x: point.x, y: point.y } });
      return true;
    }
  };

  window.mapboxgl = {
    accessToken: "",
    Map: Map,
    NavigationControl: NavigationControl,
    Marker: Marker,
    offlineTesting: testing
  };
})();

"""Reads what the report's tests check from a page's HTML."""
import html.parser


class PageDom(html.parser.HTMLParser):
    """Collects the heat maps' counts, the charts and the files table's cells."""

    def __init__(self):
        super().__init__()
        self.maps = {}  # svg id -> {channel: [counts]}
        self.charts = {}  # chart id -> (drawn, canvases)
        self.files_cells = []
        self.tags = set()
        self.attributes = {}  # element id -> its attributes
        self.references = []  # src and href attributes: what the page would load
        self._map = self._channel = self._chart = None
        self._in_files = False
        self._cell = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.add(tag)
        if "id" in attrs:
            self.attributes[attrs["id"]] = attrs
        self.references += [attrs[name] for name in ("src", "href") if name in attrs]
        if tag == "svg" and "heat" in attrs.get("class", ""):
            self._map = self.maps.setdefault(attrs["id"], {})
        elif tag == "g" and self._map is not None and "data-channel" in attrs:
            self._channel = self._map.setdefault(int(attrs["data-channel"]), [])
        elif tag == "rect" and self._channel is not None:
            self._channel.append(int(attrs["data-count"]))
        elif tag == "div" and attrs.get("id", "").startswith("chart-"):
            self._chart = attrs["id"]
            self.charts[self._chart] = (attrs.get("data-drawn") == "true", 0)
        elif tag == "canvas" and self._chart:
            drawn, canvases = self.charts[self._chart]
            self.charts[self._chart] = (drawn, canvases + 1)
        elif tag == "table" and attrs.get("id") == "files":
            self._in_files = True
        elif tag == "td" and self._in_files:
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "svg":
            self._map = None
        elif tag == "g":
            self._channel = None
        elif tag == "table":
            self._in_files = False
        elif tag == "td" and self._cell is not None:
            self.files_cells.append(self._cell)
            self._cell = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data

// Draws each channel's readings with uPlot, all on one time axis and with one
// cursor; the data is in the page. The axis holds the readings' own local
// time as if it were UTC, so the page shows it whatever the browser's zone.
(function () {
  var source = document.getElementById('readings-data');
  if (!source) return;
  var data = JSON.parse(source.textContent);
  // A single reading (or readings within a slice) is a point in the middle
  // of a second of its own, not a span of no width.
  var range = [data.x[0], data.x[data.x.length - 1]];
  if (range[1] - range[0] < 1) range = [range[0] - 0.5, range[0] + 0.5];
  var crossesYear = new Date(range[0] * 1e3).getUTCFullYear() != new Date(range[1] * 1e3).getUTCFullYear();
  var narrow = document.body.clientWidth < 600;
  var width = Math.max(200, Math.min(820, document.body.clientWidth - (narrow ? 8 : 130)));
  function pad(n) { return (n < 10 ? '0' : '') + n; }
  function day(d) {
    return (crossesYear ? d.getUTCFullYear() + '-' : '') + pad(d.getUTCMonth() + 1) + '-' + pad(d.getUTCDate());
  }
  // The digits of a second that ticks this far apart need.
  function fraction(d, step) {
    if (step >= 1) return '';
    var digits = step >= 0.1 ? 1 : step >= 0.01 ? 2 : 3;
    return '.' + String(1000 + d.getUTCMilliseconds()).slice(1, 1 + digits);
  }
  // ISO style: the day, or the clock with the day where it changes; as many
  // digits as the ticks' distance needs, so that no two ticks read the same.
  function labels(u, splits, axis, space, step) {
    var previous = null;
    return splits.map(function (t) {
      var d = new Date(Math.round(t * 1e3));
      if (step >= 86400) return day(d);
      var clock = pad(d.getUTCHours()) + ':' + pad(d.getUTCMinutes()) +
          (step < 60 ? ':' + pad(d.getUTCSeconds()) + fraction(d, step) : '');
      var today = day(d);
      var text = today != previous ? clock + '\n' + today : clock;
      previous = today;
      return text;
    });
  }
  data.channels.forEach(function (c) {
    var box = document.getElementById('chart-' + c.channel);
    // Breaks only where the channel was silent long; other empty slices are joined.
    function gaps(u) {
      return c.breaks.map(function (b) {
        return [Math.round(u.valToPos(data.x[b[0]], 'x', true)), Math.round(u.valToPos(data.x[b[1]], 'x', true))];
      });
    }
    new uPlot({
      width: width,
      height: 140,
      legend: { show: false },
      cursor: { sync: { key: 'readings' } },
      tzDate: function (t) { return uPlot.tzDate(new Date(t * 1e3), 'Etc/UTC'); },
      scales: { x: { time: true, range: range } },
      // What the time axis says, kept on the chart, whose canvas holds only pixels.
      axes: [{ values: function (u, splits, axis, space, step) {
        var texts = labels(u, splits, axis, space, step);
        box.setAttribute('data-time-labels', texts.join(' | ').replace(/\n/g, ' '));
        return texts;
      } }, {}],
      series: [
        {},
        { label: 'min', stroke: '#9bb5d6', gaps: gaps },
        { label: 'mean', stroke: '#1a4e8c', width: 1.5, gaps: gaps },
        { label: 'max', stroke: '#9bb5d6', gaps: gaps }
      ],
      bands: [{ series: [3, 1], fill: 'rgba(70,131,193,0.18)' }]
    }, [data.x, c.min, c.mean, c.max], box);
    box.setAttribute('data-drawn', 'true');
  });
})();

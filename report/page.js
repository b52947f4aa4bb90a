// Draws each channel's readings with uPlot, all on one time axis and with one
// cursor; the data is in the page.
(function () {
  var source = document.getElementById('readings-data');
  if (!source) return;
  var data = JSON.parse(source.textContent);
  var range = [data.x[0], data.x[data.x.length - 1]];
  var width = Math.max(300, Math.min(820, document.body.clientWidth - 130));
  data.channels.forEach(function (c) {
    var box = document.getElementById('chart-' + c.channel);
    new uPlot({
      width: width,
      height: 140,
      legend: { show: false },
      cursor: { sync: { key: 'readings' } },
      scales: { x: { time: true, range: range } },
      series: [
        {},
        { label: 'min', stroke: '#9bb5d6' },
        { label: 'mean', stroke: '#1a4e8c', width: 1.5 },
        { label: 'max', stroke: '#9bb5d6' }
      ],
      bands: [{ series: [3, 1], fill: 'rgba(70,131,193,0.18)' }]
    }, [data.x, c.min, c.mean, c.max], box);
    box.setAttribute('data-drawn', 'true');
  });
})();

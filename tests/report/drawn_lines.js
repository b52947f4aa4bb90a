// Added to a copy of the page by the tests: once the charts are drawn, marks
// each chart with the number of its canvas's columns where a line shows (the
// mean's, or the minimum's and maximum's drawn over it), their span,
// and the longest run of columns without it, and the page with how
// wide it is.
// The line colours, give or take the smoothing.
function near(pixels, i, red, green, blue) {
  return Math.abs(pixels[i] - red) < 40 && Math.abs(pixels[i + 1] - green) < 40 &&
         Math.abs(pixels[i + 2] - blue) < 40;
}

window.addEventListener('load', function () {
  setTimeout(function () {
    document.querySelectorAll('.chart').forEach(function (box) {
      var canvas = box.querySelector('canvas');
      var pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      var first = -1, last = -1, longestRun = 0, run = 0, drawn = 0;
      for (var x = 0; x < canvas.width; ++x) {
        var line = false;
        for (var y = 0; y < canvas.height && !line; ++y) {
          var i = (y * canvas.width + x) * 4;
          line = pixels[i + 3] > 200 && (near(pixels, i, 26, 78, 140) || near(pixels, i, 155, 181, 214));
        }
        if (line) {
          if (first < 0) first = x;
          else longestRun = Math.max(longestRun, run);
          last = x;
          run = 0;
          ++drawn;
        } else {
          ++run;
        }
      }
      box.setAttribute('data-line-columns', drawn);
      box.setAttribute('data-line-span', last - first + 1);
      box.setAttribute('data-longest-break', longestRun);
      box.setAttribute('data-canvas-width', canvas.width);
    });
    document.body.id = 'page';
    document.body.setAttribute('data-scroll-width', document.documentElement.scrollWidth);
  }, 500);
});

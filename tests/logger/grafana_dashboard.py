"""The queries of docs/grafana/tessivane.json as Prometheus would be asked
them: each variable's label_values() and each panel's expressions, with
Grafana's variables put in."""

import json
import os
import re

DASHBOARD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                         "grafana", "tessivane.json")
LABEL_VALUES = re.compile(r"label_values\((.+), *(\w+)\)$")
# Grafana's own intervals, as a short test's Prometheus (one scrape a second) fits them.
INTERVALS = {"$__rate_interval": "15s", "$__interval": "5s", "$__range": "1m"}


def load():
    with open(DASHBOARD) as file:
        return json.load(file)


def variables(dashboard):
    """(name, selector, label) of every query variable, in order."""
    for variable in dashboard["templating"]["list"]:
        if variable["type"] == "query":
            selector, label = LABEL_VALUES.match(variable["query"]["query"]).groups()
            yield variable["name"], selector, label


def panels(dashboard):
    """Every panel that is not a row, also those inside rows."""
    for panel in dashboard["panels"]:
        if panel["type"] == "row":
            yield from panel["panels"]
        else:
            yield panel


def targets(dashboard):
    """(panel title, expression, labels the panel names) of every query."""
    for panel in panels(dashboard):
        links = " ".join(link["url"] for link in panel["fieldConfig"]["defaults"].get("links", []))
        for target in panel["targets"]:
            named = set(re.findall(r"\{\{(\w+)\}\}", target["legendFormat"]))
            named |= set(re.findall(r"__field\.labels\.(\w+)", links))
            yield panel["title"], target["expr"], named


def metrics(expression):
    """The names of tessivane-log's metrics an expression reads."""
    return set(re.findall(r"\b(tessivane_[a-z_]+)\{", expression))


def substitute(expression, values):
    """The expression with $name for an alternation of the name's values
    (a multi-value variable; the tests' values need no escaping) and
    Grafana's intervals."""
    for name, interval in INTERVALS.items():
        expression = expression.replace(name, interval)
    for name, chosen in values.items():
        expression = expression.replace(f"${name}", "|".join(chosen))
    return expression

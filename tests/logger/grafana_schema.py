"""docs/grafana/tessivane.json against Grafana's published dashboard schema:
the Dashboard type of npm's @grafana/schema, checked by the TypeScript
compiler in strict mode, where a key the schema does not know is an error
too. The packages (tests/logger/grafana/package.json) are installed into
FOLDER once.

    python3 -m tests.logger.grafana_schema FOLDER"""

import json
import os
import shutil
import subprocess
import sys

from tests.logger import grafana_dashboard

PACKAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "grafana", "package.json")


def main(folder):
    os.makedirs(folder, exist_ok=True)
    shutil.copy(PACKAGES, os.path.join(folder, "package.json"))
    subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--silent"], cwd=folder,
                   check=True, timeout=300, stdin=subprocess.DEVNULL)
    # A literal, not an imported JSON file, so that its strings keep their
    # literal types and unknown keys are refused.
    with open(os.path.join(folder, "dashboard.ts"), "w") as check:
        check.write('import type { Dashboard } from "@grafana/schema";\n'
                    f"export const dashboard: Dashboard = {json.dumps(grafana_dashboard.load())};\n")
    compiler = [os.path.join("node_modules", ".bin", "tsc"), "--noEmit", "--strict",
                "--module", "esnext", "--moduleResolution", "bundler", "dashboard.ts"]
    result = subprocess.run(compiler, cwd=folder, timeout=300, stdin=subprocess.DEVNULL)
    if result.returncode == 0:
        print(f"{grafana_dashboard.DASHBOARD}: a Grafana Dashboard")
    return result.returncode


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))

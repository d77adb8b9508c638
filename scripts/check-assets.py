#!/usr/bin/python3
"""Checks every shipped data asset against the JSON Schema it names in "$schema".

Usage: /usr/bin/python3 scripts/check-assets.py [ASSETS_DIR]   (default: assets/ of this tree)
Every .json file under Data/ and Resources/ must name a schema; each is validated with
Debian's python3-jsonschema (draft 2020-12). Exit 1 naming each file and problem, 0 when all pass.
"""
import json
import os
import sys

import jsonschema


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    failures = 0
    checked = 0
    for folder in ("Data", "Resources"):
        for dirpath, _, names in os.walk(os.path.join(assets, folder)):
            for name in sorted(names):
                if not name.endswith(".json"):
                    continue
                path = os.path.join(dirpath, name)
                shown = os.path.relpath(path, assets)
                with open(path, encoding="utf-8") as f:
                    asset = json.load(f)
                reference = asset.get("$schema") if isinstance(asset, dict) else None
                if not reference:
                    print(f"{shown}: names no schema in \"$schema\"")
                    failures += 1
                    continue
                with open(os.path.join(dirpath, reference), encoding="utf-8") as f:
                    schema = json.load(f)
                validator = jsonschema.Draft202012Validator(schema)
                for error in sorted(validator.iter_errors(asset), key=lambda e: list(e.path)):
                    field = ".".join(str(p) for p in error.path) or "(top)"
                    print(f"{shown}: field \"{field}\": {error.message}")
                    failures += 1
                checked += 1
    if failures:
        return 1
    print(f"check-assets: {checked} assets follow their schemas")
    return 0


if __name__ == "__main__":
    sys.exit(main())

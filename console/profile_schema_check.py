"""The shipped profile schema is a valid JSON Schema and takes exactly the profiles of the table.

Run by ctest in the host build: profile_schema_check.py SCHEMA CASES. Validation is Debian's
python3-jsonschema; the same table is read by the reader's own tests, so the two must agree.
"""
import json
import sys

import jsonschema


def main(schema_path, cases_path):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    with open(cases_path, encoding="utf-8") as f:
        cases = json.load(f)["cases"]
    validator_class = jsonschema.validators.validator_for(schema)
    if validator_class is not jsonschema.Draft202012Validator:
        print(f"the schema names {schema.get('$schema')!r}, not draft 2020-12")
        return 1
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    wrong = 0
    for case in cases:
        errors = [e.message for e in validator.iter_errors(case["profile"])]
        if (not errors) != case["accepted"]:
            wrong += 1
            verdict = "refuses" if errors else "accepts"
            print(f"the schema {verdict} {json.dumps(case['profile'])}: {errors}")
    print(f"{len(cases) - wrong} of {len(cases)} profiles judged as the reader judges them")
    return 1 if wrong or not cases else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))

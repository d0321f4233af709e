"""What a run wrote: the entries of the listing, counted from its lines."""

HEADER_LINES = 5
NO_DESCRIPTION = b" No description available for this file."


def count(path):
    """Entries (lines that begin with a name: description lines below an entry begin with
    blanks), entries without a description, and all lines, after the five header lines."""
    entries = missing = lines = 0
    with open(path, "rb") as listing:
        for n, line in enumerate(listing):
            lines += 1
            if n < HEADER_LINES or line[:1] == b" ":
                continue
            entries += 1
            if line.rstrip(b"\r\n").endswith(NO_DESCRIPTION):
                missing += 1
    return {"entries": entries, "missing": missing, "lines": lines}

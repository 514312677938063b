"""What the Python window tests share: asking the X tools about windows, and waiting for a
condition without sleeping blindly."""
import subprocess
import time


def x(*args):
    """The trimmed output of one X tool (xdotool, xprop)."""
    return subprocess.run(args, capture_output=True, text=True, timeout=10).stdout.strip()


def wait_for(predicate, timeout=20.0):
    """The predicate's first true value, polled until the timeout; then its last value."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return predicate()

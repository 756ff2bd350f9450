#!/usr/bin/python3
# rtsp_test_server.py: a GStreamer RTSP server on 127.0.0.1 for the tests, serving one
# H.264 elementary-stream file at /stream. It prints "PORT <n>" once it listens and one
# "REQ <method>" line for every request it serves, so that tests can follow the session.
import argparse
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--file", required=True)
    parser.add_argument("--auth", choices=["none", "basic", "digest"], default="none")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--session-timeout", type=int, default=0)
    args = parser.parse_args()

    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service("0")

    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(
        "( filesrc location=%s ! h264parse ! rtph264pay name=pay0 pt=96 config-interval=-1 )" % args.file)
    factory.set_shared(False)

    if args.auth != "none":
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string("media.factory.role", "viewer")
        if args.auth == "basic":
            auth.add_basic(GstRtspServer.RTSPAuth.make_basic(args.user, args.password), token)
            auth.set_supported_methods(GstRtsp.RTSPAuthMethod.BASIC)
        else:
            auth.add_digest(args.user, args.password, token)
            auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
        server.set_auth(auth)
        permissions = GstRtspServer.RTSPPermissions()
        permissions.add_permission_for_role("viewer", "media.factory.access", True)
        permissions.add_permission_for_role("viewer", "media.factory.construct", True)
        factory.set_permissions(permissions)

    server.get_mount_points().add_factory("/stream", factory)

    def on_request(name):
        def handler(client, ctx):
            say("REQ " + name)
        return handler

    def on_new_session(client, session):
        if args.session_timeout > 0:
            session.set_timeout(args.session_timeout)
            # GStreamer grants five seconds past the time-out before it drops a session; none here,
            # so that a session is dropped as soon as the time-out it announced has passed.
            session.set_property("extra-timeout", 0)

    def on_client(srv, client):
        for signal, name in (("describe-request", "DESCRIBE"), ("setup-request", "SETUP"),
                             ("play-request", "PLAY"), ("pause-request", "PAUSE"),
                             ("teardown-request", "TEARDOWN"), ("options-request", "OPTIONS"),
                             ("get-parameter-request", "GET_PARAMETER")):
            client.connect(signal, on_request(name))
        client.connect("new-session", on_new_session)

    server.connect("client-connected", on_client)
    if server.attach(None) == 0:
        say("ERROR attach")
        return 1

    def cleanup():
        server.get_session_pool().cleanup()
        return True

    GLib.timeout_add_seconds(1, cleanup)
    say("PORT %d" % server.get_bound_port())
    GLib.MainLoop().run()
    return 0


if __name__ == "__main__":
    sys.exit(main())

-- The remote data service's database role: it may read the suite's tables and nothing else.
-- Run as a superuser on the suite's database (and on template1, so that databases made later
-- start the same way):
--   psql -d SUITE_DB -v owner=SUITE_OWNER -v reader=SERVICE_ROLE -f read_only_role.sql
-- The role itself is made once, without any other right:
--   CREATE ROLE SERVICE_ROLE LOGIN PASSWORD '...' NOSUPERUSER NOCREATEDB NOCREATEROLE;

-- SELECT on the suite's tables, now and on those the owner makes later; nothing else.
GRANT SELECT ON ALL TABLES IN SCHEMA public TO :"reader";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA public GRANT SELECT ON TABLES TO :"reader";
ALTER ROLE :"reader" SET default_transaction_read_only = on;

-- Server functions that signal or end other sessions, take locks that outlive a statement,
-- notify, read files or large objects, or reach other servers: no role but a superuser may
-- call them. PUBLIC holds EXECUTE on most of them by default.
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN
        SELECT p.oid::regprocedure
        FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
        WHERE (n.nspname = 'pg_catalog' AND (
                   p.proname IN ('pg_terminate_backend', 'pg_cancel_backend', 'pg_notify',
                                 'pg_read_file', 'pg_read_binary_file', 'pg_stat_file',
                                 'pg_reload_conf', 'pg_rotate_logfile', 'lo_import', 'lo_export')
                   OR p.proname LIKE 'pg\_advisory\_%'
                   OR p.proname LIKE 'pg\_try\_advisory\_%'
                   OR p.proname LIKE 'pg\_ls\_%'))
           OR p.proname LIKE 'dblink%'
    LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f);
    END LOOP;
END
$$;

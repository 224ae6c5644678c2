# Writes khan_mosaic.txt.gz: the whole Khan expression table of R's impute
# package (Debian r-bioc-impute, data set khanmiss: 2,308 genes of 63
# samples with 1,320 missing values), as a user's R session saves it for the
# mosaic: write.table with the gene ids as row names (so the heading is one
# field shorter than the rows), values rounded to 2 decimals, NA kept.
# Run: Rscript tests/data/make-khan-mosaic.R (from the source folder). Tests never run R.
library(impute)
data(khanmiss)
k <- khanmiss[-1, ]  # the first row holds the tumour classes
v <- suppressWarnings(apply(as.matrix(k[, -(1:2)]), 2, function(x) as.numeric(as.character(x))))
m <- matrix(sprintf("%.2f", v), nrow(v))
m[is.na(v)] <- "NA"
colnames(m) <- colnames(k)[-(1:2)]
rownames(m) <- as.character(k[, 1])
out <- gzfile("tests/data/khan_mosaic.txt.gz", "w")
write.table(m, out, sep = "\t", quote = FALSE)
close(out)
# The test's reference values:
r <- round(v, 2)
cat("rows", nrow(r), "columns", ncol(r), "missing", sum(is.na(r)), "\n")
cat("max(abs(r), na.rm = TRUE) =", max(abs(r), na.rm = TRUE), "\n")
